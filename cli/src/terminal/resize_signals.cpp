/*
 * Blocks SIGWINCH in the calling thread, then returns an owned, non-blocking signalfd for it.
 */
#include "terminal/resize_signals.hpp"

#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>

namespace cli::terminal {

talvex::Result<talvex::UniqueFd> open_resize_signals() {
    sigset_t resize;
    sigemptyset(&resize);
    sigaddset(&resize, SIGWINCH);
    // SIGWINCH is discarded by default, so without this block a resize would never make the
    // descriptor readable.
    if (pthread_sigmask(SIG_BLOCK, &resize, nullptr) != 0) {
        return talvex::Error{"watching for resizes: the signal cannot be blocked"};
    }
    talvex::UniqueFd fd(::signalfd(-1, &resize, SFD_NONBLOCK | SFD_CLOEXEC));
    if (!fd.valid()) return system_error("watching for resizes");
    return fd;
}

}  // namespace cli::terminal
