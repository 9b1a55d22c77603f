#pragma once
// Bytes written as text for the event log and the verdict.

#include <cstdint>
#include <string>

namespace devsim {

// "0x0A"
std::string hex_byte(std::uint8_t byte);

}  // namespace devsim
