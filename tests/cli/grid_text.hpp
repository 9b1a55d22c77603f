#pragma once
// A laid-out grid as strings, one per screen line, so layouts compare as text.

#include <string>
#include <vector>

#include "screen/cell_grid.hpp"

namespace cli::screen::testing {

// The glyphs of every line, trailing blanks kept.
std::vector<std::string> glyph_lines(const CellGrid& grid);

// One letter per cell: '.' the terminal's own look, 'C' a complete outcome (black on green), 'F'
// one that needs a hand (bold, reverse video), 'B' a notice (bold), 'G' the gauge's filled part
// (black italic on green, reverse video without colours), 'D' its empty part (black italic on
// light grey), '?' anything else.
std::vector<std::string> style_lines(const CellGrid& grid);

// A line of `width` cells of `fill` holding `text` at column `left`.
std::string line_with(int width, int left, const std::string& text, char fill = ' ');

}  // namespace cli::screen::testing
