/*
 * Decodes received text front to back into cells and shortens a row of cells to a width. Cutting
 * works on decoded cells, so it can't split a UTF-8 sequence.
 */
#include "screen/text_cells.hpp"

#include "talvex/text_escape.hpp"
#include "talvex/utf8.hpp"

namespace cli::screen {
namespace {

constexpr char32_t replacement = U'\uFFFD';

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

}  // namespace

// A broken sequence becomes one U+FFFD for the lead and the continuation bytes after it.
std::u32string to_cells(std::string_view utf8) {
    std::u32string cells;
    while (!utf8.empty()) {
        const talvex::utf8::CodePoint first = talvex::utf8::decode_first(utf8);
        const char32_t c = first.value.value_or(replacement);
        if (talvex::text::moves_text(c)) {
            // One such character takes several cells here, since its escape is spelled out
            // character by character.
            for (const char escape : talvex::text::line_safe(utf8.substr(0, first.length)))
                cells.push_back(static_cast<char32_t>(escape));
        } else {
            cells.push_back(is_control(c) ? U' ' : c);
        }
        utf8.remove_prefix(first.length);
    }
    return cells;
}

std::u32string cut_to(std::u32string cells, int width) {
    if (width <= 0) return {};
    if (static_cast<int>(cells.size()) <= width) return cells;
    cells.resize(static_cast<std::size_t>(width));
    // The mark takes the last kept cell, so "abcdef" cut to 4 is "abc…" and cut to 1 is just "…".
    cells.back() = U'…';
    return cells;
}

}  // namespace cli::screen
