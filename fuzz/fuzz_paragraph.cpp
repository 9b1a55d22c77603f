// Arbitrary texts and widths through the paragraph wrapper and its drawing: no line is wider than
// the area or starts with a blank, wrapping drops only blanks, and drawing stays inside the grid.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "screen/paragraph.hpp"
#include "screen/text_cells.hpp"

namespace {

using namespace cli::screen;

void require(bool condition) {
    if (!condition) std::abort();
}

std::size_t glyphs(std::u32string_view cells) {
    return cells.size() - static_cast<std::size_t>(std::count(cells.begin(), cells.end(), U' '));
}

// Cells that are not blanks, line by line as the text's line ends cut it.
std::size_t glyphs_of_text(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        count += glyphs(to_cells(text.substr(start, end - start)));
        if (end == std::string_view::npos) return count;
        start = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider input(bytes, size);
    const int width = input.ConsumeIntegralInRange<int>(-2, 200);
    const int height = input.ConsumeIntegralInRange<int>(-2, 12);
    const std::string text = input.ConsumeRemainingBytesAsString();

    const auto lines = wrap_paragraph(text, width);
    std::size_t wrapped = 0;
    for (const std::u32string& line : lines) {
        require(static_cast<int>(line.size()) <= width);
        require(line.empty() || line.front() != U' ');
        wrapped += glyphs(line);
    }
    if (width > 0) require(wrapped == glyphs_of_text(text));

    CellGrid grid({std::max(width, 0) + 2, std::max(height, 0) + 2});
    draw_paragraph(grid, {1, 1, width, height}, text);
    return 0;
}
