#pragma once
// Everything one drawing shows: the four held texts, the line kept under the status, and the rows
// of a bench when two or more devices are being served.

#include <string>
#include <vector>

#include "screen/cell_grid.hpp"
#include "screen/screen_layout.hpp"
#include "updater/device_rows.hpp"

namespace cli::screen {

struct ScreenState : ScreenTexts {
    // Under the status: what the program waits for after a device was left alone, or the folder
    // that held no image. Empty when there is nothing to add.
    std::string follow_up;
    std::vector<updater::DeviceRow> devices;
};

// One row per device once two or more are in the table; the single-device screen otherwise.
CellGrid lay_out(Size size, const ScreenState& state);

}  // namespace cli::screen
