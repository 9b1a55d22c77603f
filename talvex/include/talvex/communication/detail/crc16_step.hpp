#pragma once

#include <array>
#include <cstdint>

namespace talvex::communication::transfer {

namespace detail {
// Entry i: the register after shifting byte i, placed in the upper eight bits, through 0x1021.
constexpr std::array<std::uint16_t, 256> make_crc16_table() {
    std::array<std::uint16_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        unsigned c = byte << 8;
        for (int bit = 0; bit < 8; ++bit) c = (c & 0x8000) ? ((c << 1) ^ 0x1021) : (c << 1);
        table[byte] = static_cast<std::uint16_t>(c);
    }
    return table;
}
}  // namespace detail

inline constexpr std::array<std::uint16_t, 256> crc16_table = detail::make_crc16_table();

constexpr std::uint16_t crc16_step(std::uint16_t c, std::uint8_t b) {
    return static_cast<std::uint16_t>(crc16_table[((c >> 8) ^ b) & 0xFF] ^ (c << 8));
}

}  // namespace talvex::communication::transfer
