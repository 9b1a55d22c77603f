#pragma once

namespace talvex::communication::transfer {

constexpr std::uint16_t crc16_step(std::uint16_t c, std::uint8_t b) {
    return static_cast<std::uint16_t>(crc16_table[((c >> 8) ^ b) & 0xFF] ^ (c << 8));
}

}  // namespace talvex::communication::transfer
