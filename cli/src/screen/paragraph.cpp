/*
 * Wraps text into lines of cells and draws them centred. wrap_paragraph splits at line ends and
 * hands each piece to wrap_line, which appends to a shared list; draw_paragraph then places as
 * many of those lines as the area holds.
 */
#include "screen/paragraph.hpp"

#include <algorithm>
#include <cstddef>

#include "screen/text_cells.hpp"

namespace cli::screen {
namespace {

bool is_blank(char32_t c) { return c == U' '; }

// Greedy wrapping of one source line (no line ends in it).
void wrap_line(const std::u32string& line, std::size_t width, std::vector<std::u32string>& out) {
    std::u32string current;
    std::u32string blanks;  // held until the next word shows whether they fit
    std::size_t i = 0;
    while (i < line.size()) {
        const std::size_t start = i;
        // Each pass takes one run, either all blanks or all word, so the runs alternate.
        const bool blank_run = is_blank(line[i]);
        while (i < line.size() && is_blank(line[i]) == blank_run) ++i;
        std::u32string run = line.substr(start, i - start);
        if (blank_run) {
            // Blanks with no word before them on the line are dropped.
            if (!current.empty()) blanks = std::move(run);
            continue;
        }
        if (current.size() + blanks.size() + run.size() <= width) {
            current += blanks + run;
        } else {
            // The held blanks are not written at a break, so a displayed line does not end in
            // them.
            if (!current.empty()) out.push_back(std::move(current));
            // At width 4, "abcdefghij" puts out "abcd" and "efgh" and leaves "ij" for following
            // words to join.
            for (; run.size() > width; run.erase(0, width)) out.push_back(run.substr(0, width));
            current = std::move(run);
        }
        blanks.clear();
    }
    // Pushed even when empty, so an empty source line still takes up a displayed line.
    out.push_back(std::move(current));
}

}  // namespace

std::vector<std::u32string> wrap_paragraph(std::string_view text, int width) {
    std::vector<std::u32string> lines;
    if (width <= 0) return lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        // On the last piece `end` is npos, and substr cuts the oversized count to what remains.
        wrap_line(to_cells(text.substr(start, end - start)), static_cast<std::size_t>(width),
                  lines);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

void draw_paragraph(CellGrid& grid, Rect area, std::string_view text, const Cell& look) {
    const auto lines = wrap_paragraph(text, area.width);
    const int shown = std::min(static_cast<int>(lines.size()), area.height);
    for (int row = 0; row < shown; ++row) {
        const auto& line = lines[static_cast<std::size_t>(row)];
        // Not negative, as wrapping keeps each line within the width.
        const int offset = (area.width - static_cast<int>(line.size())) / 2;
        for (std::size_t i = 0; i < line.size(); ++i) {
            grid.at(area.left + offset + static_cast<int>(i), area.top + row) =
                styled(line[i], look);
        }
    }
}

}  // namespace cli::screen
