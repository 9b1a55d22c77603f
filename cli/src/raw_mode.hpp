#pragma once
// The terminal in raw mode for as long as this lives: no line editing, no echo, and no signal
// keys, so Ctrl+C arrives as a key press.

#include <termios.h>

#include <optional>

#include "error.hpp"

namespace cli::terminal {

class RawMode {
public:
    static Result<RawMode> enable(int fd);

    RawMode(RawMode&& other) noexcept;
    RawMode& operator=(RawMode&&) = delete;
    RawMode(const RawMode&) = delete;
    RawMode& operator=(const RawMode&) = delete;
    ~RawMode();

    // Puts the saved settings back; later calls do nothing.
    std::optional<Error> restore();

private:
    RawMode(int fd, const termios& saved) : fd_(fd), saved_(saved) {}

    int fd_;
    termios saved_;
    bool active_ = true;
};

}  // namespace cli::terminal
