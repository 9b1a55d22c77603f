/*
 * Checks a byte run for well-formed UTF-8 one sequence at a time, and copies it into a string only
 * when the whole run passes.
 */
#include "utf8.hpp"

#include <cstddef>

namespace talvex::protocol::detail {

namespace {

// Length of the well-formed sequence starting the bytes, or 0 when there is none.
std::size_t sequence_length(std::span<const std::uint8_t> bytes) {
    // Needs at least one byte, which the loop in `utf8_text` ensures.
    const std::uint8_t lead = bytes[0];
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    std::uint32_t code_point = 0;
    std::uint32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code_point = lead & 0x1Fu, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code_point = lead & 0x0Fu, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code_point = lead & 0x07u, smallest = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the input is refused before its missing bytes are read.
    if (bytes.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) return 0;
        code_point = (code_point << 6) | (bytes[i] & 0x3Fu);
    }
    const bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
    // An overlong form decodes below the smallest value for its length: C0 80 gives 0, under 0x80.
    if (code_point < smallest || code_point > 0x10FFFF || surrogate) return 0;
    return length;
}

}  // namespace

std::string utf8_text(std::span<const std::uint8_t> bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = sequence_length(bytes.subspan(at));
        // One bad sequence discards the whole text, including the good part before it.
        if (length == 0) return {};
        at += length;
    }
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace talvex::protocol::detail
