#pragma once
// Everything the terminal program shows, as data: the single-device screen and, from two devices
// on, the rows of the bench in its place; standing notices and the day's count on either.

#include <string>
#include <vector>

#include "faces/device_rows.hpp"
#include "faces/rules.hpp"
#include "screen/cell_grid.hpp"
#include "screen/screen_layout.hpp"

namespace cli::presenter {

struct TerminalView {
    screen::SingleScreen single;
    std::vector<faces::DeviceRow> rows;
    std::vector<std::string> notices;
    std::string count;  // "Updated: N  Not updated: M"

    bool bench() const { return faces::shows_bench(rows.size()); }
    bool operator==(const TerminalView&) const = default;
};

// One row per device once two or more are in the table; the single-device screen otherwise.
screen::CellGrid lay_out(screen::Size size, const TerminalView& view);

}  // namespace cli::presenter
