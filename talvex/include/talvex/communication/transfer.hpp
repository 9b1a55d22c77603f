#pragma once
// Building outgoing frames: 0A 55, header, payload, CRC-16/XMODEM low byte first.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "talvex/protocol/data_type.hpp"
#include "talvex/system.hpp"

namespace talvex::communication::transfer {

inline constexpr std::uint8_t start_byte_1 = 0x0A;
inline constexpr std::uint8_t start_byte_2 = 0x55;

// CRC-16/XMODEM: crc16_table (entry i is the register after shifting byte i through 0x1021,
// MSB first) and crc16_step(c, b), one step for byte b on register c, are defined at compile
// time in the detail header included at the end, so the receiver's per-byte step inlines.

inline constexpr std::size_t max_payload_size = 255;

// A complete frame. A payload longer than the one-byte length field can state gives an empty
// vector, so that no frame with a wrong length is ever written to the line.
std::vector<std::uint8_t> transfer(protocol::DataType data_type, system::DeviceType from,
                                   system::DeviceType to, std::span<const std::uint8_t> payload);

// Appends the CRC of bytes 2..end (low byte, then high byte). The frame holds at least two bytes.
void add_crc16(std::vector<std::uint8_t>& frame);

}  // namespace talvex::communication::transfer

#include "talvex/communication/detail/crc16_step.hpp"
