#pragma once
// Whole numbers and lists as the programs' options write them: decimal, or hexadecimal after
// "0x"; parts split at a separator.

#include <charconv>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace command_line {

// Empty when `text` is not a whole number or does not fit in T.
template <std::unsigned_integral T>
std::optional<T> parse_number(std::string_view text) {
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The parts of `text` between the separators, empty parts included.
std::vector<std::string_view> split(std::string_view text, char separator);

}  // namespace command_line
