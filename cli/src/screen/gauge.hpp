#pragma once
// The progress gauge: green fill on light grey, labelled in black as the program words the
// progress; on a terminal without colours the filled part shows in reverse video.

#include <string_view>

#include "screen/cell_grid.hpp"

namespace cli::screen {

// The share of the gauge to fill, always within 0..1: the percentage divided by 100 in single
// precision, held to 0..1; 0 for NaN.
double fill_ratio(double percent);

// Filled to `percent`, labelled with `label` and "%".
void draw_gauge(CellGrid& grid, Rect area, double percent, std::string_view label);

}  // namespace cli::screen
