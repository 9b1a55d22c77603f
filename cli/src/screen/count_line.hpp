#pragma once
// The day's count ("Updated: 3  Not updated: 1") on a line of its own: the screen's last, which
// both the single-device screen and the bench's rows leave blank, so nothing else moves for it.

#include <string>

#include "screen/cell_grid.hpp"

namespace cli::screen {

// Centred within `margin` columns of either edge; nothing for an empty count.
void draw_count_line(CellGrid& grid, int margin, const std::string& count);

}  // namespace cli::screen
