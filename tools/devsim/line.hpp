#pragma once
// The device's end of the serial line: a pseudo-terminal it creates (the host opens the other
// side) or a serial port it is given. Non-blocking; every wait is bounded by the caller.

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "talvex/result.hpp"
#include "talvex/unique_fd.hpp"

namespace devsim {

struct LineState {
    bool readable = false;
    bool host_present = true;  // on a pty: someone holds the other side open
};

class Line {
public:
    // A new pseudo-terminal, its far side already raw so that nothing is echoed or translated.
    static talvex::Result<Line> create_pty();
    // A serial port opened exclusively, raw, 57,600 baud 8N1, no flow control.
    static talvex::Result<Line> open_port(const std::string& path);

    // The path the host opens: the pty's far side, or the port itself.
    const std::string& path() const { return path_; }

    // Waits at most `timeout` for bytes (only when `want_input`) or for a change of the host;
    // finer than a millisecond, so that the pacing wakes when the next byte is due.
    LineState wait(bool want_input, std::chrono::nanoseconds timeout);
    // Bytes read, 0 when none are waiting or the line is gone.
    std::size_t read(std::span<std::uint8_t> buffer);
    // Bytes written, 0 when the line takes none now.
    std::size_t write(std::span<const std::uint8_t> bytes);
    // Closes at once; on a pty the host then sees the device unplugged.
    void close();

private:
    Line(talvex::UniqueFd fd, std::string path) : fd_(std::move(fd)), path_(std::move(path)) {}

    talvex::UniqueFd fd_;
    std::string path_;
};

}  // namespace devsim
