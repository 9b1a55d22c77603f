#pragma once
// Little-endian reads and writes of wire and image fields, byte by byte, independent of the host.

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

namespace talvex::communication::detail {

// Reads an unsigned value of sizeof(T) bytes at `offset`; the caller makes sure the bytes are
// there.
template <typename T>
requires std::is_unsigned_v<T>
constexpr T read_le(std::span<const std::uint8_t> bytes, std::size_t offset) {
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        value |= static_cast<T>(static_cast<T>(bytes[offset + i]) << (8 * i));
    }
    return value;
}

template <typename T>
requires std::is_unsigned_v<T>
void append_le(std::vector<std::uint8_t>& out, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

}  // namespace talvex::communication::detail
