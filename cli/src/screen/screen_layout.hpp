#pragma once
// The whole screen laid out from the four held texts, with no terminal involved.

#include <string>
#include <string_view>

#include "screen/cell_grid.hpp"

namespace cli::screen {

struct ScreenTexts {
    std::string model;
    std::string version;
    std::string progress;
    std::string status;
};

// What the screen shows before the engine reports anything.
ScreenTexts initial_texts();

// A `follow_up` line stands right under the status, which then may use the blank row below it.
CellGrid lay_out_screen(Size size, const ScreenTexts& texts, std::string_view follow_up = {});

}  // namespace cli::screen
