/*
 * Draws the notices as one wrapped paragraph when that fits the area, and otherwise falls back to
 * one cut line per notice.
 */
#include "screen/notices.hpp"

#include <cstddef>

#include "screen/paragraph.hpp"
#include "screen/text_cells.hpp"
#include "screen/text_looks.hpp"

namespace cli::screen {

void draw_notices(CellGrid& grid, Rect area, const std::vector<std::string>& notices) {
    if (area.width <= 0 || area.height <= 0 || notices.empty()) return;
    std::string all;
    for (const auto& notice : notices) all += (all.empty() ? "" : "\n") + notice;
    // Measured before drawing because draw_paragraph drops lines past the height, which could lose
    // whole notices behind one long one.
    if (static_cast<int>(wrap_paragraph(all, area.width).size()) <= area.height) {
        draw_paragraph(grid, area, all, notice_look);
        return;
    }
    for (std::size_t i = 0; i < notices.size() && static_cast<int>(i) < area.height; ++i) {
        const auto line = cut_to(to_cells(notices[i]), area.width);
        // Centred with the odd cell on the right: 15 cells in a width of 20 start 2 in.
        const int left = area.left + (area.width - static_cast<int>(line.size())) / 2;
        for (std::size_t c = 0; c < line.size(); ++c) {
            grid.at(left + static_cast<int>(c), area.top + static_cast<int>(i)) =
                styled(line[c], notice_look);
        }
    }
}

}  // namespace cli::screen
