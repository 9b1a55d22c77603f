#pragma once
// The progress gauge: green fill on light grey, labelled in black with the progress text as
// received; on a terminal without colours the filled part shows in reverse video.

#include <string_view>

#include "screen/cell_grid.hpp"

namespace cli::screen {

// The share of the gauge to fill, always within 0..1: the text read as a single-precision
// decimal number, divided by 100, held to 0..1; 0 for NaN and for texts that are no number.
double fill_ratio(std::string_view progress_text);

void draw_gauge(CellGrid& grid, Rect area, std::string_view progress_text);

}  // namespace cli::screen
