#pragma once
// Splitting the screen: a margin around it, then rows by shares of the height.

#include <span>
#include <vector>

#include "screen/cell_grid.hpp"

namespace cli::screen {

// Empty (zero width or height) when the margin leaves nothing.
Rect inner_area(Size size, int margin);

// Rows of full width whose heights are the given percentages (adding up to 100) of the area's
// height, in whole rows that fill the area exactly.
std::vector<Rect> split_rows(Rect area, std::span<const int> percentages);

}  // namespace cli::screen
