#pragma once
// Whole numbers as text: read from the command line (decimal, or hexadecimal after 0x), and
// bytes written for the event log and the verdict.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace devsim {

std::optional<std::uint64_t> parse_number(std::string_view text);
// "0x0A"
std::string hex_byte(std::uint8_t byte);
// The parts of `text` between the separators, empty parts included.
std::vector<std::string_view> split(std::string_view text, char separator);

}  // namespace devsim
