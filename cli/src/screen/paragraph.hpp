#pragma once
// A centred, word-wrapped paragraph, as the text rows of the screen show it.

#include <string>
#include <string_view>
#include <vector>

#include "screen/cell_grid.hpp"

namespace cli::screen {

// The displayed lines of a text at a width: line ends start new lines, words wrap, a word wider
// than the width is cut across lines, and blanks at the start of every displayed line are dropped.
std::vector<std::u32string> wrap_paragraph(std::string_view text, int width);

// Lines beyond the area's height are cut off. The text's cells take `look`.
void draw_paragraph(CellGrid& grid, Rect area, std::string_view text, const Cell& look = {});

}  // namespace cli::screen
