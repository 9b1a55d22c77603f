#pragma once
// The alternate screen and mouse capture.

#include "error.hpp"
#include "undo_guard.hpp"

namespace cli::terminal {

// The guard leaves the alternate screen, turns mouse capture off and shows the cursor again.
talvex::Result<UndoGuard> enter_screen_modes(int fd);

}  // namespace cli::terminal
