/*
 * Decodes UTF-8 by hand into one cell per code point. The lead byte sets the expected length,
 * continuation bytes add six bits each, and the finished value is checked before it is stored.
 */
#include "text_cells.hpp"

#include <cstddef>

namespace cli::screen {
namespace {

constexpr char32_t replacement = U'\uFFFD';

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// Length of the UTF-8 sequence a lead byte opens, 0 for a byte that cannot lead one.
std::size_t sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    // C0 and C1 could only begin overlong two-byte forms, so they count as no lead.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

char32_t lead_bits(unsigned char lead, std::size_t length) {
    static constexpr unsigned char masks[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    return lead & masks[length];
}

// Refuses overlong forms, surrogates and values past U+10FFFF: E0 80 80 decodes to 0, below the
// 0x800 a three-byte form needs.
bool in_range(char32_t c, std::size_t length) {
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    return c >= smallest[length] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

}  // namespace

std::u32string to_cells(std::string_view utf8) {
    std::u32string cells;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = sequence_length(lead);
        char32_t c = length == 0 ? replacement : lead_bits(lead, length);
        std::size_t taken = 1;
        for (; length > 1 && taken < length && i + taken < utf8.size(); ++taken) {
            const auto next = static_cast<unsigned char>(utf8[i + taken]);
            // The byte that breaks a sequence is not consumed: E2 82 41 gives one U+FFFD, then
            // "A".
            if ((next & 0xC0) != 0x80) break;
            c = (c << 6) | (next & 0x3F);
        }
        if (length > 1 && (taken < length || !in_range(c, length))) c = replacement;
        cells.push_back(is_control(c) ? U' ' : c);
        i += taken;
    }
    return cells;
}

}  // namespace cli::screen
