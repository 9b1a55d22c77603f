/*
 * Turns signals into data a thread can read when it chooses: the numbers are blocked from normal
 * delivery, then collected one at a time from a signalfd.
 */
#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "shell/signals.hpp"

namespace shell {

talvex::Result<talvex::UniqueFd> open_signals(const std::vector<int>& numbers) {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int number : numbers) {
        struct sigaction inherited {};
        // A null new action only reads the current one. Under nohup SIGHUP is already ignored, so
        // it is left out.
        if (sigaction(number, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) {
            continue;
        }
        sigaddset(&signals, number);
    }
    // An unblocked signal would still take its usual action instead of waiting for the descriptor.
    if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) {
        return talvex::Error{"watching for signals: they cannot be blocked"};
    }
    talvex::UniqueFd fd(::signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC));
    if (!fd.valid())
        return talvex::Error{std::string("watching for signals: ") + std::strerror(errno)};
    return fd;
}

std::optional<int> take_signal(int fd) {
    signalfd_siginfo info;
    if (::read(fd, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) return std::nullopt;
    return static_cast<int>(info.ssi_signo);
}

}  // namespace shell
