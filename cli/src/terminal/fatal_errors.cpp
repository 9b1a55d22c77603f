#include "terminal/fatal_errors.hpp"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "terminal/screen_modes.hpp"

namespace cli::terminal {
namespace {

constexpr std::array<int, 5> fault_signals = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};

// Set once before the handlers are installed, read only by them.
termios saved_settings{};
int input_fd = -1;
int output_fd = -1;

// Only async-signal-safe calls: tcsetattr and write.
void give_back() {
    ::tcsetattr(input_fd, TCSANOW, &saved_settings);
    leave_screen_modes_now(output_fd);
}

// The handler was reset on entry: once it returns, the fault ends the program as it would have
// (status and core dump alike), only with the terminal given back first.
void give_back_and_fault(int signal_number) {
    give_back();
    ::raise(signal_number);
}

// An exception nobody caught (a failed allocation in any thread) says what it was on the terminal
// given back, then aborts as the default handler would.
[[noreturn]] void give_back_and_abort() {
    give_back();
    if (const auto thrown = std::current_exception()) {
        try {
            std::rethrow_exception(thrown);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "Error: %s\n", error.what());
        } catch (...) {
            std::fprintf(stderr, "Error: an unknown exception\n");
        }
    }
    std::abort();
}

void install(int signal_number, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigfillset(&action.sa_mask);  // one handler at a time, never interrupted by another
    // A signal ignored by whoever started the program (nohup, a background job) stays so.
    struct sigaction inherited {};
    if (sigaction(signal_number, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) {
        return;
    }
    sigaction(signal_number, &action, nullptr);
}

}  // namespace

bool give_back_on_fatal_errors(int input, int output) {
    if (::tcgetattr(input, &saved_settings) != 0) return false;
    input_fd = input;
    output_fd = output;
    for (const int signal_number : fault_signals) {
        install(signal_number, give_back_and_fault, SA_RESETHAND);
    }
    std::set_terminate(give_back_and_abort);
    return true;
}

}  // namespace cli::terminal
