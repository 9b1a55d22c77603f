#pragma once
// Standing notices (records or labels off) on either screen: bold and centred, never hidden by
// what the devices say.

#include <string>
#include <vector>

#include "screen/cell_grid.hpp"

namespace cli::screen {

// Wrapped when they all fit the area; else one line each, cut, as many as there are lines.
void draw_notices(CellGrid& grid, Rect area, const std::vector<std::string>& notices);

}  // namespace cli::screen
