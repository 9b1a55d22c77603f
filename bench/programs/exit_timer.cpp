// exit_timer: ends a running program one way and prints how long it took to go, from the moment
// it was told to the moment the kernel saw it exit. The program need not be our child: its exit
// is watched through a pidfd.
//
// Usage: exit_timer PID signal          SIGTERM
//        exit_timer PID close           WM_DELETE_WINDOW to its top-level window ($DISPLAY)
//        exit_timer PID write PATH TEXT   writes TEXT and a newline to PATH (say, the input of a
//                                         tmux control client, which types a key)
// Prints "<ms> ms" or a diagnostic with status 1.

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "x_window.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The moment `pidfd`'s process exited, or nothing when it still runs after ten seconds.
std::optional<Clock::time_point> exit_seen(int pidfd) {
    pollfd watched{pidfd, POLLIN, 0};
    if (poll(&watched, 1, 10'000) != 1) return std::nullopt;
    return Clock::now();
}

int fail(const std::string& why) {
    std::fprintf(stderr, "exit_timer: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return fail("usage: exit_timer PID signal|close|write PATH TEXT");
    const pid_t pid = static_cast<pid_t>(std::atoi(argv[1]));
    const std::string how = argv[2];
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) return fail("no process " + std::string(argv[1]));

    Clock::time_point told;
    if (how == "signal") {
        told = Clock::now();
        if (kill(pid, SIGTERM) != 0) return fail("kill failed");
    } else if (how == "close") {
        gui_test::XSession x;
        const auto window = x.find_window(pid, std::chrono::seconds(10));
        if (!window) return fail("no window of process " + std::string(argv[1]));
        told = Clock::now();
        x.request_close(*window);
    } else if (how == "write" && argc == 5) {
        // Opened first: a fifo's open waits for its reader, which is no part of the figure.
        const int target = open(argv[3], O_WRONLY | O_CLOEXEC);
        if (target < 0) return fail(std::string("cannot open ") + argv[3]);
        const std::string line = std::string(argv[4]) + "\n";
        told = Clock::now();
        if (write(target, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            return fail(std::string("cannot write to ") + argv[3]);
        }
        close(target);
    } else {
        return fail("unknown way '" + how + "'");
    }
    const auto gone = exit_seen(pidfd);
    if (!gone) return fail("still running 10 s after being told");
    std::printf("%.1f ms\n", ms_between(told, *gone));
    return 0;
}
