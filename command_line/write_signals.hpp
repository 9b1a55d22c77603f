#pragma once
// Signals that a failing write would raise, set aside for both updaters.

namespace command_line {

// SIGPIPE (a reader gone away) and SIGXFSZ (a file past RLIMIT_FSIZE, such as a long update
// record) would end the program, its terminal left raw; ignored, each is a write error where it
// happens, and the record turns off with the reason.
void ignore_write_signals();

}  // namespace command_line
