#pragma once
// The signals the program answers, as one readable descriptor: SIGWINCH (a resize) and the
// signals that end it (SIGTERM, SIGINT, SIGHUP, SIGQUIT; in raw mode no key makes one). The input
// thread waits for them together with the terminal, so a signal ends the program the way a key
// does: the engine stopped and joined, every cut device recorded, the terminal given back. Must
// be made before any other thread starts: the signals are blocked in every thread.

#include "error.hpp"
#include "talvex/unique_fd.hpp"

namespace cli::terminal {

talvex::Result<talvex::UniqueFd> open_program_signals();

}  // namespace cli::terminal
