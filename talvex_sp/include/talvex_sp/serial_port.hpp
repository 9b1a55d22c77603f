#pragma once
// A serial port opened raw at 57,600 baud 8N1, locked against other programs, asked for low
// latency, every read and write bounded by 1 ms.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "talvex/result.hpp"
#include "talvex/unique_fd.hpp"

namespace talvex_sp {

// The error text of a port that another program holds.
inline constexpr const char* port_in_use_error = "Port in use by another program";

class SerialPort {
public:
    // The open port, or the error text (e.g. "No such file or directory").
    static talvex::Result<SerialPort> open(const std::string& path);

    // Bytes read (at least 1), or empty on time-out, hang-up or error.
    std::optional<std::size_t> read(std::span<std::uint8_t> buffer);
    // Bytes waiting now, without waiting (0 when none); an error once the device has gone.
    talvex::Result<std::size_t> read_now(std::span<std::uint8_t> buffer);
    // Bytes written (at least 1), or empty on time-out or error. One write call: after a short
    // write the caller decides whether to write the rest.
    std::optional<std::size_t> write(std::span<const std::uint8_t> bytes);
    // Sleeps until bytes can be read, the device goes, `also` becomes readable (-1: none) or
    // `timeout` has passed. True when `also` is readable.
    bool wait(std::chrono::nanoseconds timeout, int also = -1);
    // True once a hang-up or an I/O error showed that the device has gone.
    bool gone() const { return gone_; }

private:
    explicit SerialPort(talvex::UniqueFd fd) : fd_(std::move(fd)) {}
    void note_failure(int error);

    talvex::UniqueFd fd_;
    bool gone_ = false;
};

}  // namespace talvex_sp
