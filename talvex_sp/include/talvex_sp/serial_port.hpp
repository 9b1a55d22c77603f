#pragma once
// A serial port opened raw at 57,600 baud 8N1, exclusive, every read and write bounded by 1 ms.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

namespace talvex_sp {

class SerialPort {
public:
    // The open port, or the error text (e.g. "No such file or directory").
    static std::variant<SerialPort, std::string> open(const std::string& path);

    SerialPort(SerialPort&& other) noexcept;
    SerialPort& operator=(SerialPort&& other) noexcept;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;
    ~SerialPort();

    // Bytes read (at least 1), or empty on time-out, hang-up or error.
    std::optional<std::size_t> read(std::span<std::uint8_t> buffer);
    // Bytes written (at least 1), or empty on time-out or error. One write call: after a short
    // write the caller decides whether to write the rest.
    std::optional<std::size_t> write(std::span<const std::uint8_t> bytes);

private:
    explicit SerialPort(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace talvex_sp
