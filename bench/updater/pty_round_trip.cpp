// What the kernel alone costs per exchange: two processes that sleep in poll() between frames
// trade a 42-byte and a 10-byte write over a pseudo-terminal, a few milliseconds apart, as the
// engine and the paced simulator do. No engine is involved; it puts the paced figure in context.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <thread>
#include <vector>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int round_trips = 500;
constexpr auto pause_between = std::chrono::milliseconds(7);

bool make_raw(int fd) {
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) return false;
    cfmakeraw(&settings);
    return tcsetattr(fd, TCSANOW, &settings) == 0;
}

// Answers every read with 10 bytes until the line closes.
[[noreturn]] void answer_forever(int fd) {
    std::uint8_t buffer[256];
    const std::uint8_t answer[10] = {};
    while (true) {
        pollfd watched{.fd = fd, .events = POLLIN, .revents = 0};
        if (poll(&watched, 1, 1) <= 0) continue;
        if (read(fd, buffer, sizeof buffer) <= 0) _exit(0);
        if (write(fd, answer, sizeof answer) < 0) _exit(0);
    }
}

}  // namespace

bool pty_round_trip() {
    const int near = posix_openpt(O_RDWR | O_NOCTTY);
    if (near < 0 || grantpt(near) != 0 || unlockpt(near) != 0 || !make_raw(near)) return false;
    const int far = open(ptsname(near), O_RDWR | O_NOCTTY);
    if (far < 0 || !make_raw(far)) return false;
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) answer_forever(far);
    close(far);

    std::vector<double> samples;
    const std::uint8_t frame[42] = {};
    std::uint8_t buffer[256];
    for (int i = 0; i < round_trips; ++i) {
        std::this_thread::sleep_for(pause_between);
        const auto start = Clock::now();
        if (write(near, frame, sizeof frame) != sizeof frame) break;
        pollfd watched{.fd = near, .events = POLLIN, .revents = 0};
        if (poll(&watched, 1, 100) <= 0 || read(near, buffer, sizeof buffer) <= 0) break;
        samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(near);
    if (samples.size() != round_trips) return false;
    std::sort(samples.begin(), samples.end());
    const double mean = std::accumulate(samples.begin(), samples.end(), 0.0) / round_trips;
    const double exchange = (42 + 10) * 10 / 57.6;  // milliseconds on the line
    std::printf(
        "bare pseudo-terminal round trip, two sleeping processes, %d trips: median %.3f ms, mean "
        "%.3f ms = %.2f %% of one paced exchange\n",
        round_trips, samples[round_trips / 2], mean, 100.0 * mean / exchange);
    return true;
}

}  // namespace bench
