// Arbitrary texts, as devices and file names may send them, through the conversion to screen
// cells: nothing that could steer the terminal comes out, every cell is a real code point, and a
// well-formed text keeps one cell per code point.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "screen/text_cells.hpp"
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
    require(cells.size() <= text.size());
    for (const char32_t c : cells) require(!is_control(c) && is_code_point(c));
    if (talvex::utf8::is_valid(text)) require(cells.size() == lead_bytes(text));
    return 0;
}
