#include "screen/gauge.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "screen/text_cells.hpp"

namespace cli::screen {
namespace {

// Black on green and on light grey stay above 4.5:1 in the usual palettes (xterm's, the Linux
// console's, PuTTY's, the 256-colour cube), where white on dark grey falls to 4:1 on xterm and
// to 2.3:1 on eight colours. Not bold: many terminals show bold black as dark grey.
void paint(Cell& cell, bool filled) {
    cell.glyph = U' ';
    cell.foreground = Colour::Black;
    cell.background = filled ? Colour::Green : Colour::LightGrey;
    cell.italic = true;
    cell.reverse_without_colours = filled;
}

}  // namespace

double fill_ratio(double percent) {
    const double ratio = static_cast<double>(static_cast<float>(percent) / 100.0f);
    if (std::isnan(ratio)) return 0.0;
    return std::clamp(ratio, 0.0, 1.0);
}

void draw_gauge(CellGrid& grid, Rect area, double percent, std::string_view label_text) {
    const int filled = static_cast<int>(std::lround(area.width * fill_ratio(percent)));
    for (int row = 0; row < area.height; ++row) {
        for (int column = 0; column < area.width; ++column) {
            paint(grid.at(area.left + column, area.top + row), column < filled);
        }
    }
    if (area.height <= 0) return;
    std::u32string label = to_cells(label_text) + U'%';
    if (static_cast<int>(label.size()) > area.width)
        label.resize(static_cast<std::size_t>(area.width));
    const int label_left = (area.width - static_cast<int>(label.size())) / 2;
    const int label_row = area.top + area.height / 2;
    for (std::size_t i = 0; i < label.size(); ++i) {
        grid.at(area.left + label_left + static_cast<int>(i), label_row).glyph = label[i];
    }
}

}  // namespace cli::screen
