/*
 * Opens and drives the device's end of the serial line, either a new pseudo-terminal or a real
 * port. Both factories wrap the non-blocking descriptor in a Line first, so that an early error
 * return releases it, and set raw mode before handing the Line out. After that, wait tells whether
 * bytes or a host are there, and read and write move what they can without blocking.
 */
#include "line.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace devsim {
namespace {

// Reads errno, so call it before another library call can change it.
talvex::Error error_text(const char* what) {
    return talvex::Error{std::string(what) + ": " + std::strerror(errno)};
}

bool make_raw(int fd) {
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0) return false;
    ::cfmakeraw(&settings);
    // cfmakeraw leaves the stop bits and hardware flow control as it found them, so they are
    // cleared here.
    settings.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CRTSCTS);
    settings.c_cflag |= CLOCAL | CREAD | CS8;
    // With VMIN and VTIME both 0 a read returns at once with whatever is there.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (::cfsetspeed(&settings, B57600) != 0) return false;
    return ::tcsetattr(fd, TCSANOW, &settings) == 0;
}

// The far side keeps these settings after we close it, until the host sets its own.
bool make_far_side_raw(const std::string& path) {
    const talvex::UniqueFd far(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    return far.valid() && make_raw(far.get());
}

}  // namespace

talvex::Result<Line> Line::create_pty() {
    talvex::UniqueFd opened(::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!opened.valid()) return error_text("posix_openpt");
    Line line(std::move(opened), {});
    const int fd = line.fd_.get();
    if (::grantpt(fd) != 0 || ::unlockpt(fd) != 0) return error_text("unlockpt");
    char name[128];
    if (::ptsname_r(fd, name, sizeof name) != 0) return error_text("ptsname");
    line.path_ = name;
    if (!make_far_side_raw(line.path_)) return error_text(name);
    return line;
}

talvex::Result<Line> Line::open_port(const std::string& path) {
    talvex::UniqueFd opened(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!opened.valid()) return error_text(path.c_str());
    Line line(std::move(opened), path);
    const int fd = line.fd_.get();
    if (::ioctl(fd, TIOCEXCL) != 0 || !make_raw(fd)) return error_text(path.c_str());
    ::tcflush(fd, TCIOFLUSH);
    return line;
}

void Line::close() { fd_ = talvex::UniqueFd(); }

LineState Line::wait(bool want_input, std::chrono::nanoseconds timeout) {
    timeout = std::max(timeout, std::chrono::nanoseconds(0));
    // A timeout of 1,500,000,000 ns becomes 1 s and 500,000,000 ns; tv_nsec must stay below one
    // second.
    const timespec limit{.tv_sec = static_cast<time_t>(timeout.count() / 1'000'000'000),
                         .tv_nsec = static_cast<long>(timeout.count() % 1'000'000'000)};
    // Even with no events asked for, ppoll reports POLLHUP, POLLERR and POLLNVAL, so a lost host
    // is noticed either way.
    pollfd watch{
        .fd = fd_.get(), .events = static_cast<short>(want_input ? POLLIN : 0), .revents = 0};
    if (!fd_.valid() || ::ppoll(&watch, 1, &limit, nullptr) < 0)
        return {.readable = false, .host_present = false};
    const bool hung_up = (watch.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    if (hung_up) {
        // A pty without a host reports hang-up at once; do not spin on it.
        std::this_thread::sleep_for(timeout);
    }
    return {.readable = (watch.revents & POLLIN) != 0, .host_present = !hung_up};
}

std::size_t Line::read(std::span<std::uint8_t> buffer) {
    if (!fd_.valid() || buffer.empty()) return 0;
    const auto count = ::read(fd_.get(), buffer.data(), buffer.size());
    // End of file and errors such as EAGAIN both come out as 0.
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

std::size_t Line::write(std::span<const std::uint8_t> bytes) {
    if (!fd_.valid() || bytes.empty()) return 0;
    const auto count = ::write(fd_.get(), bytes.data(), bytes.size());
    // The count may be less than bytes.size(); the caller has to offer the rest again.
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

}  // namespace devsim
