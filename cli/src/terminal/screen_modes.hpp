#pragma once
// The alternate screen and mouse capture.

#include "error.hpp"
#include "terminal/undo_guard.hpp"

namespace cli::terminal {

// The guard leaves the alternate screen, turns mouse capture off and shows the cursor again.
talvex::Result<UndoGuard> enter_screen_modes(int fd);

// The same three steps at once, with nothing but write(2): safe inside a signal handler.
void leave_screen_modes_now(int fd);

}  // namespace cli::terminal
