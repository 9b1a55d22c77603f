#pragma once
// The whole screen laid out from the four held texts, with no terminal involved.

#include <string>

#include "cell_grid.hpp"

namespace cli::screen {

struct ScreenTexts {
    std::string model;
    std::string version;
    std::string progress;
    std::string status;
};

// What the screen shows before the engine reports anything.
ScreenTexts initial_texts();

CellGrid lay_out_screen(Size size, const ScreenTexts& texts);

}  // namespace cli::screen
