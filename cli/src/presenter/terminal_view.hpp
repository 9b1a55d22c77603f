#pragma once
// Everything the terminal program shows, as data: the single-device screen and, from two devices
// on, the rows of the bench in its place; standing notices on either.

#include <string>
#include <vector>

#include "screen/cell_grid.hpp"
#include "screen/screen_layout.hpp"
#include "updater/device_rows.hpp"

namespace cli::presenter {

struct TerminalView {
    screen::SingleScreen single;
    std::vector<updater::DeviceRow> rows;
    std::vector<std::string> notices;

    bool bench() const { return rows.size() >= 2; }
    bool operator==(const TerminalView&) const = default;
};

// One row per device once two or more are in the table; the single-device screen otherwise.
screen::CellGrid lay_out(screen::Size size, const TerminalView& view);

}  // namespace cli::presenter
