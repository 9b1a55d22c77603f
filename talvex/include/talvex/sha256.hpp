#pragma once
// SHA-256 of a byte string, as the update record names the image it sent.

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace talvex {

std::array<std::uint8_t, 32> sha256(std::span<const std::uint8_t> bytes);
// Lower-case hexadecimal, 64 characters.
std::string sha256_hex(std::span<const std::uint8_t> bytes);

}  // namespace talvex
