#pragma once
// The progress gauge: green fill on dark grey, labelled with the progress text as received.

#include <string_view>

#include "screen/cell_grid.hpp"

namespace cli::screen {

// The share of the gauge to fill, always within 0..1: the percentage divided by 100 in single
// precision, held to 0..1; 0 for NaN.
double fill_ratio(double percent);
// A progress text read as a single-precision decimal number; 0 for texts that are no number.
double percent_of(std::string_view progress_text);
double fill_ratio(std::string_view progress_text);

// Filled to `percent`, labelled with `label` and "%".
void draw_gauge(CellGrid& grid, Rect area, double percent, std::string_view label);
void draw_gauge(CellGrid& grid, Rect area, std::string_view progress_text);

}  // namespace cli::screen
