#pragma once
// Gives the terminal back when the program fails fatally: an exception nobody caught (a failed
// allocation), an abort or a crash. The signals that end the program in good order are taken by
// the input thread instead (the session's signalfd).

namespace cli::terminal {

// From now on a fatal error restores `input`'s terminal settings as they are now, leaves the
// alternate screen, switches mouse capture off and shows the cursor on `output`, then ends the
// process as it would have ended without it (an uncaught exception first says what it was on
// standard error). False when `input` is no terminal (nothing to give back, nothing set up).
bool give_back_on_fatal_errors(int input, int output);

}  // namespace cli::terminal
