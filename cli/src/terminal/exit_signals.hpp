#pragma once
// Gives the terminal back when the program is told to end: by SIGTERM, SIGINT, SIGHUP or
// SIGQUIT from outside, since in raw mode no key makes a signal; and when it fails fatally: an
// exception nobody caught (a failed allocation), an abort or a crash.

namespace cli::terminal {

// From now on each of those signals restores `input`'s terminal settings as they are now, leaves
// the alternate screen, switches mouse capture off and shows the cursor on `output`, then ends
// the process with status 128 + the signal. A fatal error does the same, then ends the process
// as it would have ended without it (an uncaught exception first says what it was on standard
// error). False when `input` is no terminal (nothing to give back, and nothing is set up).
bool give_back_on_exit_signals(int input, int output);

}  // namespace cli::terminal
