#pragma once
// The bench screen: one line per device in the rows' order (name, model, "device -> image"
// versions, a gauge with its percentage, the status or time text), laid out with no terminal
// involved.

#include <string>
#include <vector>

#include "faces/device_rows.hpp"
#include "screen/cell_grid.hpp"

namespace cli::screen {

// When the rows do not all fit, those that need a hand come first and the rest end in a "+N more"
// line; the notices stand on the last lines of the rows' area, the day's `count` on the screen's
// last line.
CellGrid lay_out_device_rows(Size size, const std::vector<faces::DeviceRow>& rows,
                             const std::vector<std::string>& notices = {},
                             const std::string& count = {});

}  // namespace cli::screen
