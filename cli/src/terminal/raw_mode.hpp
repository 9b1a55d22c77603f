#pragma once
// Raw mode: no line editing, no echo and no signal keys, so Ctrl+C arrives as a key press.

#include "error.hpp"
#include "terminal/undo_guard.hpp"

namespace cli::terminal {

// The guard puts the terminal's previous settings back.
talvex::Result<UndoGuard> enable_raw_mode(int fd);

}  // namespace cli::terminal
