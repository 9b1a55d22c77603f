#include "screen/count_line.hpp"

#include <algorithm>

#include "screen/paragraph.hpp"

namespace cli::screen {

void draw_count_line(CellGrid& grid, int margin, const std::string& count) {
    const Size size = grid.size();
    // A screen with no room inside its margins shows nothing, the count included.
    if (count.empty() || size.rows <= 2 * margin) return;
    draw_paragraph(grid, Rect{margin, size.rows - 1, std::max(size.columns - 2 * margin, 0), 1},
                   count);
}

}  // namespace cli::screen
