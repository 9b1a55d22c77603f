#include "screen/text_cells.hpp"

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
        cells.push_back(is_control(c) ? U' ' : c);
        utf8.remove_prefix(first.length);
    }
    return cells;
}

}  // namespace cli::screen
