#include "screen/rows.hpp"

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace cli::screen {

Rect inner_area(Size size, int margin) {
    return Rect{margin, margin, std::max(size.columns - 2 * margin, 0),
                std::max(size.rows - 2 * margin, 0)};
}

std::vector<Rect> split_rows(Rect area, std::span<const int> percentages) {
    // Whole rows by largest remainder: on a short screen every text row gets a line before the
    // blank rows get a second one, and the heights always add up to the area's.
    std::vector<int> heights;
    std::vector<int> remainders;
    for (const int share : percentages) {
        heights.push_back(area.height * share / 100);
        remainders.push_back(area.height * share % 100);
    }
    std::vector<std::size_t> order(heights.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return remainders[a] > remainders[b]; });
    int left_over = area.height - std::accumulate(heights.begin(), heights.end(), 0);
    for (std::size_t i = 0; left_over > 0 && i < order.size(); ++i, --left_over)
        ++heights[order[i]];

    std::vector<Rect> rows;
    int top = area.top;
    for (const int height : heights) {
        rows.push_back(Rect{area.left, top, area.width, height});
        top += height;
    }
    return rows;
}

}  // namespace cli::screen
