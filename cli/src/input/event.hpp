#pragma once
// What the input thread tells the main loop.

#include <string>
#include <variant>

namespace cli::input {

// One key press, as the bytes the terminal sent for it (a character, Enter, Esc, an arrow, a
// function key, with any modifiers folded into the sequence). Which key it was does not matter.
struct KeyPress {
    std::string sequence;
};

// Terminal input can no longer be waited for or read; the program must end with this.
struct InputFailure {
    std::string diagnostic;
};

// The program was told to end by a signal (SIGTERM, SIGINT, SIGHUP or SIGQUIT).
struct ExitSignal {
    int number = 0;
};

using Event = std::variant<KeyPress, InputFailure, ExitSignal>;

}  // namespace cli::input
