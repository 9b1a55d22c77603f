/*
 * Decodes UTF-8 one code point at a time and validates whole texts by repeating that step. A
 * failed decode still reports how many bytes it used, at least one, so a caller can skip ahead and
 * carry on.
 */
#include "talvex/utf8.hpp"

namespace talvex::utf8 {
namespace {

constexpr bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

bool in_range(char32_t c, std::size_t length) {
    // Indexed by sequence length; a value below its entry would have fitted a shorter form.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    return c >= smallest[length] && c <= 0x10FFFF && !surrogate;
}

}  // namespace

std::size_t sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    // C0 and C1 are left out because they could only start overlong forms, and leads above F4
    // would pass U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The text must not be empty, as its first byte is read unchecked.
CodePoint decode_first(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = sequence_length(lead);
    if (length == 0) return {std::nullopt, 1};
    static constexpr unsigned char lead_masks[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t c = lead & lead_masks[length];
    std::size_t taken = 1;
    for (; taken < length && taken < text.size(); ++taken) {
        const auto next = static_cast<unsigned char>(text[taken]);
        if (!is_continuation(next)) break;
        c = (c << 6) | (next & 0x3F);
    }
    // E2 82 at the end of a text fails with 2 bytes taken; E0 80 80 is complete but decodes to 0,
    // below 0x800, and fails with 3.
    if (taken < length || !in_range(c, length)) return {std::nullopt, taken};
    return {c, taken};
}

bool is_valid(std::string_view text) {
    while (!text.empty()) {
        const CodePoint first = decode_first(text);
        if (!first.value) return false;
        text.remove_prefix(first.length);
    }
    return true;
}

}  // namespace talvex::utf8
