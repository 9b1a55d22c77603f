#include "terminal/exit_signals.hpp"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>

#include "terminal/screen_modes.hpp"

namespace cli::terminal {
namespace {

constexpr std::array<int, 4> exit_signals = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// Set once before the handler is installed, read only by the handler.
termios saved_settings{};
int input_fd = -1;
int output_fd = -1;

// Only async-signal-safe calls: tcsetattr, write and _exit.
void give_back_and_end(int signal_number) {
    ::tcsetattr(input_fd, TCSANOW, &saved_settings);
    leave_screen_modes_now(output_fd);
    ::_exit(128 + signal_number);
}

}  // namespace

bool give_back_on_exit_signals(int input, int output) {
    if (::tcgetattr(input, &saved_settings) != 0) return false;
    input_fd = input;
    output_fd = output;
    struct sigaction action {};
    action.sa_handler = give_back_and_end;
    sigfillset(&action.sa_mask);  // one handler at a time, never interrupted by another
    for (const int signal_number : exit_signals) {
        // A signal ignored by whoever started the program (nohup, a background job) stays so.
        struct sigaction inherited {};
        if (sigaction(signal_number, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) {
            continue;
        }
        sigaction(signal_number, &action, nullptr);
    }
    return true;
}

}  // namespace cli::terminal
