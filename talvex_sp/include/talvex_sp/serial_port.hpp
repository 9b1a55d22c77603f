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
#include "talvex_sp/link_failure.hpp"

namespace talvex_sp {

class SerialPort {
public:
    // The open port, or why it could not be opened.
    static talvex::Result<SerialPort, LinkFailure> open(const std::string& path);

    // Bytes read (at least 1), or empty on time-out, hang-up or error.
    std::optional<std::size_t> read(std::span<std::uint8_t> buffer);
    // Bytes waiting now, without waiting (0 when none); an error once the device has gone.
    talvex::Result<std::size_t> read_now(std::span<std::uint8_t> buffer);
    // True when the last read took less than it asked for, so the line was empty, and no wait
    // has come since: a read now would find only what arrived meanwhile, which a wait tells.
    bool read_empty() const { return read_empty_; }
    // Bytes written (at least 1), or empty on time-out or error. One write call: after a short
    // write the caller decides whether to write the rest.
    std::optional<std::size_t> write(std::span<const std::uint8_t> bytes);
    // Sleeps until bytes can be read, the device goes, `also` becomes readable (-1: none) or
    // `timeout` has passed. True when `also` is readable. `also` should stay the same from call
    // to call: it is watched from the first wait that names it.
    bool wait(std::chrono::nanoseconds timeout, int also = -1);
    // True once a hang-up or an I/O error showed that the device has gone.
    bool gone() const { return gone_; }

private:
    SerialPort(talvex::UniqueFd fd, talvex::UniqueFd arrivals)
        : fd_(std::move(fd)), arrivals_(std::move(arrivals)) {}
    void note_failure(int error);
    bool wait_for_arrival(std::chrono::nanoseconds timeout, int also);
    bool watch_also(int also);

    talvex::UniqueFd fd_;
    // An epoll set told of each arrival of bytes on the line (edge-triggered), and of `also_`.
    talvex::UniqueFd arrivals_;
    int also_ = -1;
    bool gone_ = false;
    bool read_empty_ = false;
};

}  // namespace talvex_sp
