// termios side of the serial link: open, line settings, bounded reads and writes, and telling a
// quiet line from a device that has gone.

#include "talvex_sp/serial_port.hpp"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include "wait_readable.hpp"

namespace talvex_sp {
namespace {

constexpr int wait_limit_ms = 1;
constexpr short gone_events = POLLHUP | POLLERR | POLLNVAL;

// Raw 8N1 at 57,600 baud without flow control: the only line the device family speaks.
bool configure_line(int fd) {
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) return false;
    cfmakeraw(&settings);
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    settings.c_cflag |= CS8 | CLOCAL | CREAD;
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (cfsetispeed(&settings, B57600) != 0 || cfsetospeed(&settings, B57600) != 0) return false;
    return tcsetattr(fd, TCSANOW, &settings) == 0;
}

// USB serial adapters hold received bytes until a latency timer runs out (16 ms on FTDI), which
// would add that much to every exchange; their drivers shorten it on request. Ports without the
// setting (pseudo-terminals, CDC-ACM) are used as they are.
void ask_for_low_latency(int fd) {
    serial_struct serial{};
    if (ioctl(fd, TIOCGSERIAL, &serial) != 0) return;
    serial.flags |= ASYNC_LOW_LATENCY;
    [[maybe_unused]] const int ignored = ioctl(fd, TIOCSSERIAL, &serial);
}

// True when the port is ready for the wanted event within the wait limit; a hang-up or error
// without that readiness is a failure.
bool wait_for(int fd, short event) {
    pollfd watched{.fd = fd, .events = event, .revents = 0};
    int ready = 0;
    do {
        ready = poll(&watched, 1, wait_limit_ms);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && (watched.revents & event) != 0;
}

// An epoll set watching the line for arriving bytes, or none when the kernel gives none (the
// port then waits by asking the line itself each time).
talvex::UniqueFd watch_arrivals(int fd) {
    talvex::UniqueFd arrivals(::epoll_create1(EPOLL_CLOEXEC));
    epoll_event line{.events = EPOLLIN | EPOLLET, .data = {.fd = fd}};
    if (arrivals.valid() && ::epoll_ctl(arrivals.get(), EPOLL_CTL_ADD, fd, &line) != 0) return {};
    return arrivals;
}

// Whole milliseconds, rounded up so that a wait never ends before its deadline.
int whole_ms_up(std::chrono::nanoseconds timeout) {
    if (timeout <= std::chrono::nanoseconds(0)) return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

bool device_gone(int error) {
    return error == EIO || error == ENXIO || error == ENODEV || error == EPIPE || error == EBADF;
}

}  // namespace

talvex::Result<SerialPort, LinkFailure> SerialPort::open(const std::string& path) {
    talvex::UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) return LinkFailure::from_errno(errno);
    // The exclusive-open flag does not bind root; an advisory lock does, so two updaters never
    // share one device.
    if (flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return LinkFailure::from_errno(errno);
    if (ioctl(fd.get(), TIOCEXCL) != 0 || !configure_line(fd.get())) {
        return LinkFailure::from_errno(errno);
    }
    ask_for_low_latency(fd.get());
    // Whatever sat in the line before we opened it belongs to nobody's conversation with us.
    if (tcflush(fd.get(), TCIOFLUSH) != 0) return LinkFailure::from_errno(errno);
    auto arrivals = watch_arrivals(fd.get());
    return SerialPort(std::move(fd), std::move(arrivals));
}

void SerialPort::note_failure(int error) { gone_ = gone_ || device_gone(error); }

std::optional<std::size_t> SerialPort::read(std::span<std::uint8_t> buffer) {
    if (buffer.empty() || gone_ || !wait_for(fd_.get(), POLLIN)) return std::nullopt;
    const ssize_t count = ::read(fd_.get(), buffer.data(), buffer.size());
    // Zero bytes after readiness means the far end hung up.
    if (count <= 0) return std::nullopt;
    return static_cast<std::size_t>(count);
}

talvex::Result<std::size_t> SerialPort::read_now(std::span<std::uint8_t> buffer) {
    if (gone_) return talvex::Error{"the device has gone"};
    // A raw line with no bytes waiting reads as empty; a hang-up shows in the wait, and a
    // pseudo-terminal whose far side closed reads as EIO.
    const ssize_t count = ::read(fd_.get(), buffer.data(), buffer.size());
    read_empty_ = count < static_cast<ssize_t>(buffer.size());
    if (count >= 0) return static_cast<std::size_t>(count);
    note_failure(errno);
    if (gone_) return talvex::Error{std::strerror(errno)};
    return std::size_t{0};
}

// The port nearly always has room: write at once, and wait only when it takes nothing now.
std::optional<std::size_t> SerialPort::write(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || gone_) return std::nullopt;
    ssize_t count = ::write(fd_.get(), bytes.data(), bytes.size());
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_for(fd_.get(), POLLOUT)) {
        count = ::write(fd_.get(), bytes.data(), bytes.size());
    }
    if (count < 0) note_failure(errno);
    if (count <= 0) return std::nullopt;
    return static_cast<std::size_t>(count);
}

bool SerialPort::wait(std::chrono::nanoseconds timeout, int also) {
    if (gone_) return false;
    // Once the line has been read empty, only bytes arriving since can make it readable, so the
    // wait sleeps on their arrival. Asking the line whether it is readable would first wait for
    // any bytes still on their way into it: a sleep and a wake more per frame.
    if (std::exchange(read_empty_, false) && arrivals_.valid() && watch_also(also)) {
        return wait_for_arrival(timeout, also);
    }
    std::array<pollfd, 2> watched{{{.fd = fd_.get(), .events = POLLIN, .revents = 0},
                                   {.fd = also, .events = POLLIN, .revents = 0}}};
    if (!wait_readable(watched, timeout)) return false;
    // A hung-up line also reads as readable, with nothing to read: it must not look like bytes.
    if ((watched[0].revents & gone_events) != 0) gone_ = true;
    return (watched[1].revents & POLLIN) != 0;
}

bool SerialPort::watch_also(int also) {
    if (also == also_) return true;
    if (also_ >= 0) ::epoll_ctl(arrivals_.get(), EPOLL_CTL_DEL, also_, nullptr);
    also_ = -1;
    epoll_event watched{.events = EPOLLIN, .data = {.fd = also}};
    if (also >= 0 && ::epoll_ctl(arrivals_.get(), EPOLL_CTL_ADD, also, &watched) != 0) return false;
    also_ = also;
    return true;
}

bool SerialPort::wait_for_arrival(std::chrono::nanoseconds timeout, int also) {
    std::array<epoll_event, 2> events{};
    const int ready =
        ::epoll_wait(arrivals_.get(), events.data(), events.size(), whole_ms_up(timeout));
    bool also_readable = false;
    for (int at = 0; at < ready; ++at) {
        const auto& event = events[static_cast<std::size_t>(at)];
        if (event.data.fd == also) {
            also_readable = also_readable || (event.events & EPOLLIN) != 0;
        } else if ((event.events & (EPOLLHUP | EPOLLERR)) != 0) {
            gone_ = true;
        }
    }
    return also_readable;
}

}  // namespace talvex_sp
