#pragma once
// Which colour of the terminal shows each colour of the screen grid.

#include "screen/cell_grid.hpp"

namespace cli::terminal {

// The terminal's colour number for `colour` on a terminal of `colours` colours; -1 for the
// terminal's own.
short palette_place(screen::Colour colour, int colours);

}  // namespace cli::terminal
