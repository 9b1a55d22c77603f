// termios side of the serial link: open, line settings and 1 ms bounded reads and writes.

#include "talvex_sp/serial_port.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace talvex_sp {
namespace {

constexpr int wait_limit_ms = 1;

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

}  // namespace

std::variant<SerialPort, std::string> SerialPort::open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::string(std::strerror(errno));
    SerialPort port(fd);  // closes the descriptor on every failure below
    if (ioctl(fd, TIOCEXCL) != 0 || !configure_line(fd)) return std::string(std::strerror(errno));
    // Whatever sat in the line before we opened it belongs to nobody's conversation with us.
    if (tcflush(fd, TCIOFLUSH) != 0) return std::string(std::strerror(errno));
    return port;
}

SerialPort::SerialPort(SerialPort&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

SerialPort& SerialPort::operator=(SerialPort&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

SerialPort::~SerialPort() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<std::size_t> SerialPort::read(std::span<std::uint8_t> buffer) {
    if (buffer.empty() || !wait_for(fd_, POLLIN)) return std::nullopt;
    const ssize_t count = ::read(fd_, buffer.data(), buffer.size());
    // Zero bytes after readiness means the far end hung up.
    if (count <= 0) return std::nullopt;
    return static_cast<std::size_t>(count);
}

// The port nearly always has room: write at once, and wait only when it takes nothing now.
std::optional<std::size_t> SerialPort::write(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return std::nullopt;
    ssize_t count = ::write(fd_, bytes.data(), bytes.size());
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_for(fd_, POLLOUT)) {
        count = ::write(fd_, bytes.data(), bytes.size());
    }
    if (count <= 0) return std::nullopt;
    return static_cast<std::size_t>(count);
}

}  // namespace talvex_sp
