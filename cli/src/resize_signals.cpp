/*
 * Turns SIGWINCH into a non-blocking descriptor to read from, closed on exec.
 */
#include "resize_signals.hpp"

#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>

namespace cli::terminal {

Result<UniqueFd> open_resize_signals() {
    sigset_t resize;
    sigemptyset(&resize);
    sigaddset(&resize, SIGWINCH);
    // Blocked before signalfd, or the signal would still take its ordinary delivery; the mask
    // covers the calling thread and threads it starts later.
    if (pthread_sigmask(SIG_BLOCK, &resize, nullptr) != 0) {
        return Error{"watching for resizes: the signal cannot be blocked"};
    }
    UniqueFd fd(::signalfd(-1, &resize, SFD_NONBLOCK | SFD_CLOEXEC));
    if (fd.get() < 0) return system_error("watching for resizes");
    return fd;
}

}  // namespace cli::terminal
