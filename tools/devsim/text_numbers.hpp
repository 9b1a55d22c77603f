#pragma once
// Whole numbers typed on the command line: decimal, or hexadecimal after 0x.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace devsim {

std::optional<std::uint64_t> parse_number(std::string_view text);
// The parts of `text` between the separators, empty parts included.
std::vector<std::string_view> split(std::string_view text, char separator);

}  // namespace devsim
