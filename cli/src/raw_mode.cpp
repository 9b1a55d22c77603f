/*
 * Saves a descriptor's terminal settings, makes it raw, and puts them back at most once, on
 * restore() or destruction.
 */
#include "raw_mode.hpp"

#include <utility>

namespace cli::terminal {

Result<RawMode> RawMode::enable(int fd) {
    termios saved{};
    if (::tcgetattr(fd, &saved) != 0) return system_error("switching raw mode on");
    termios raw = saved;
    ::cfmakeraw(&raw);
    if (::tcsetattr(fd, TCSANOW, &raw) != 0) return system_error("switching raw mode on");
    return RawMode(fd, saved);
}

// The moved-from object goes inactive, so its destructor does not end raw mode under the new
// owner.
RawMode::RawMode(RawMode&& other) noexcept
    : fd_(other.fd_), saved_(other.saved_), active_(std::exchange(other.active_, false)) {}

RawMode::~RawMode() { restore(); }

std::optional<Error> RawMode::restore() {
    // Cleared before the attempt, so the destructor does not repeat a restore that failed.
    if (!std::exchange(active_, false)) return std::nullopt;
    if (::tcsetattr(fd_, TCSANOW, &saved_) != 0) return system_error("switching raw mode off");
    return std::nullopt;
}

}  // namespace cli::terminal
