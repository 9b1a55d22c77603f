/*
 * Gathers the signals into one set, blocks that set and opens a non-blocking, close-on-exec
 * signalfd for the same set, which the caller then owns.
 */
#include "terminal/program_signals.hpp"

#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>

namespace cli::terminal {

talvex::Result<talvex::UniqueFd> open_program_signals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGWINCH);
    for (const int number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        // A signal ignored by whoever started the program (nohup, a background job) stays so.
        struct sigaction inherited {};
        if (sigaction(number, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) {
            continue;
        }
        sigaddset(&signals, number);
    }
    // Blocked before the descriptor exists: an unblocked SIGTERM would take its normal action
    // instead of waiting to be read.
    if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) {
        return talvex::Error{"watching for signals: they cannot be blocked"};
    }
    talvex::UniqueFd fd(::signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC));
    if (!fd.valid()) return system_error("watching for signals");
    return fd;
}

}  // namespace cli::terminal
