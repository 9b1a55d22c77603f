/*
 * Plays a serial device through a kernel pseudo-terminal: the test keeps the far end and the link
 * opens the other end by its path. Bytes written to the far end queue on the device end, and what
 * the link writes is read back from the far end. The object also holds its own descriptor of the
 * device end until it is destroyed, so that end stays open whether or not a link has it. Failed
 * set-up calls and short writes throw, while the waits are bounded and tell by their result.
 */
#include "pty_pair.hpp"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

namespace sp_test {
namespace {

constexpr int bounded_wait_ms = 3000;
constexpr int step_ms = 5;
constexpr int settle_ms = 20;

int checked(int result, const char* what) {
    if (result < 0) throw std::runtime_error(what);
    return result;
}

}  // namespace

PtyPair::PtyPair() {
    far_fd_ = checked(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC), "posix_openpt");
    checked(grantpt(far_fd_), "grantpt");
    // The device end cannot be opened while it is locked, so this comes before the open() below.
    checked(unlockpt(far_fd_), "unlockpt");
    // ptsname() hands back a static buffer that a later call overwrites; the string keeps a copy.
    device_path_ = ptsname(far_fd_);
    device_fd_ = checked(open(device_path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC), "open pts");
    // Raw from the start, so bytes sent before the link opens are not echoed or translated.
    termios settings{};
    checked(tcgetattr(device_fd_, &settings), "tcgetattr");
    cfmakeraw(&settings);
    checked(tcsetattr(device_fd_, TCSANOW, &settings), "tcsetattr");
}

PtyPair::~PtyPair() {
    if (far_fd_ >= 0) close(far_fd_);
    close(device_fd_);
}

void PtyPair::send_to_link(std::span<const std::uint8_t> bytes) const {
    if (write(far_fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        throw std::runtime_error("short write to the pseudo-terminal");
    }
}

bool PtyPair::wait_until_waiting_for_link(std::size_t count) const {
    for (int waited = 0; waited < bounded_wait_ms; waited += step_ms) {
        int waiting = 0;
        checked(ioctl(device_fd_, FIONREAD, &waiting), "FIONREAD");
        // The match is exact: with more than `count` bytes queued this runs to its limit and gives
        // false.
        if (static_cast<std::size_t>(waiting) == count) return true;
        usleep(step_ms * 1000);
    }
    return false;
}

std::vector<std::uint8_t> PtyPair::receive_from_link(std::size_t count) const {
    std::vector<std::uint8_t> received;
    std::vector<std::uint8_t> chunk(count);
    // Counts rounds, not time: 3000 / 5 allows 600 rounds, and a round that reads at once costs a
    // full step as well.
    for (int waited = 0; waited < bounded_wait_ms && received.size() < count; waited += step_ms) {
        pollfd watched{.fd = far_fd_, .events = POLLIN, .revents = 0};
        if (poll(&watched, 1, step_ms) <= 0) continue;
        // Asks only for the bytes still missing, which leaves an overrun for the excess read
        // below.
        const ssize_t got = read(far_fd_, chunk.data(), count - received.size());
        if (got <= 0) break;
        received.insert(received.end(), chunk.begin(), chunk.begin() + got);
    }
    // Anything written beyond what was expected shows up here, so a caller sees the excess.
    std::array<std::uint8_t, 64> excess{};
    pollfd watched{.fd = far_fd_, .events = POLLIN, .revents = 0};
    if (poll(&watched, 1, settle_ms) > 0 && (watched.revents & POLLIN) != 0) {
        const ssize_t got = read(far_fd_, excess.data(), excess.size());
        if (got > 0) received.insert(received.end(), excess.begin(), excess.begin() + got);
    }
    return received;
}

void PtyPair::hang_up() {
    close(far_fd_);
    // Keeps the destructor from closing the same descriptor number a second time.
    far_fd_ = -1;
}

}  // namespace sp_test
