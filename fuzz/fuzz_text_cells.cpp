// Arbitrary texts, as devices and file names may send them, through the conversion to screen
// cells: nothing that could steer the terminal or reorder the line comes out, every cell is a real
// code point, and a well-formed text keeps one cell per code point once those that would reorder
// or break the line are written as escapes.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "screen/text_cells.hpp"
#include "talvex/text_escape.hpp"
#include "talvex/utf8.hpp"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

bool is_code_point(char32_t c) { return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

std::size_t lead_bytes(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const std::u32string cells = cli::screen::to_cells(text);
    // An escape such as \u{61c} takes at most four cells for each byte of its character.
    require(cells.size() <= 4 * text.size());
    for (const char32_t c : cells) {
        require(!is_control(c) && !talvex::text::moves_text(c) && is_code_point(c));
    }
    if (talvex::utf8::is_valid(text)) {
        require(cells.size() == lead_bytes(talvex::text::line_safe(text)));
    }
    return 0;
}
