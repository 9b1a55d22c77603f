#pragma once
// SIGWINCH as a readable descriptor, so the input thread can wait for a resize together with the
// terminal. Must be made before any other thread starts: the signal is blocked in every thread.

#include "error.hpp"
#include "talvex/unique_fd.hpp"

namespace cli::terminal {

talvex::Result<talvex::UniqueFd> open_resize_signals();

}  // namespace cli::terminal
