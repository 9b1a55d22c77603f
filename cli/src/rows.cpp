/*
 * Computes the area inside a margin and cuts an area into stacked rows by percentage.
 */
#include "rows.hpp"

#include <algorithm>

namespace cli::screen {

Rect inner_area(Size size, int margin) {
    return Rect{margin, margin, std::max(size.columns - 2 * margin, 0),
                std::max(size.rows - 2 * margin, 0)};
}

std::vector<Rect> split_rows(Rect area, std::span<const int> percentages) {
    std::vector<Rect> rows;
    int share_so_far = 0;
    int top = 0;
    for (const int share : percentages) {
        share_so_far += share;
        // Rounding the running total keeps rows adjoining: height 10 with shares 25, 25, 50 gives
        // bottoms 3, 5, 10, so heights 3, 2, 5.
        const int bottom = (area.height * share_so_far + 50) / 100;
        rows.push_back(Rect{area.left, area.top + top, area.width, bottom - top});
        top = bottom;
    }
    return rows;
}

}  // namespace cli::screen
