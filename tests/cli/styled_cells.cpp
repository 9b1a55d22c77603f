/*
 * Turns one captured line into cells by walking its bytes with a running style. A colour sequence
 * is split into numbers and applied to that style; a printed character takes a copy of it. The
 * style starts afresh for each line, so nothing carries over from an earlier call.
 */
#include "styled_cells.hpp"

#include <cstddef>
#include <string_view>

namespace cli::testing {
namespace {

// The list starts with a 0 and each separator adds another, so an omitted number reads as 0:
// "1;31" gives {1, 31}, and the empty text of "ESC[m" gives {0}, a reset.
std::vector<int> parameters(std::string_view text) {
    std::vector<int> numbers{0};
    for (const char c : text) {
        if (c == ';' || c == ':') {
            numbers.push_back(0);
        } else if (c >= '0' && c <= '9') {
            numbers.back() = numbers.back() * 10 + (c - '0');
        }
    }
    return numbers;
}

// One "ESC [ ... m": the codes tmux writes for 8, 16 and 256 colours and the attributes.
void apply(StyledCell& style, const std::vector<int>& codes) {
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const int code = codes[i];
        if (code == 0) {
            style = StyledCell{};
        } else if (code == 1) {
            style.bold = true;
        } else if (code == 22) {
            style.bold = false;
        } else if (code == 7) {
            style.reverse = true;
        } else if (code == 27) {
            style.reverse = false;
        } else if (code >= 30 && code <= 37) {
            style.foreground = code - 30;
        } else if (code >= 90 && code <= 97) {
            style.foreground = code - 90 + 8;
        } else if (code == 39) {
            style.foreground = -1;
        } else if (code >= 40 && code <= 47) {
            style.background = code - 40;
        } else if (code >= 100 && code <= 107) {
            style.background = code - 100 + 8;
        } else if (code == 49) {
            style.background = -1;
        } else if ((code == 38 || code == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
            (code == 38 ? style.foreground : style.background) = codes[i + 2];
            // Steps over the 5 and the palette place, which would otherwise be read as codes: in
            // 38;5;1 the last number would turn on bold.
            i += 2;
        }
    }
}

}  // namespace

std::vector<StyledCell> styled_cells(const std::string& captured_line) {
    std::vector<StyledCell> cells;
    StyledCell style;
    for (std::size_t at = 0; at < captured_line.size();) {
        if (captured_line.compare(at, 2, "\x1b[") == 0) {
            const std::size_t end = captured_line.find_first_of("ABCDEFGHJKSTfmnsu", at + 2);
            // A sequence without its final letter ends the reading, and the cells found so far are
            // returned.
            if (end == std::string::npos) break;
            if (captured_line[end] == 'm') {
                apply(style,
                      parameters(std::string_view(captured_line).substr(at + 2, end - at - 2)));
            }
            at = end + 1;
            continue;
        }
        // The first byte tells how many bytes the character takes, so one character gives one
        // cell.
        const auto byte = static_cast<unsigned char>(captured_line[at]);
        std::size_t length = 1;
        if (byte >= 0xF0) {
            length = 4;
        } else if (byte >= 0xE0) {
            length = 3;
        } else if (byte >= 0xC0) {
            length = 2;
        }
        StyledCell cell = style;
        cell.glyph = byte < 0x80 ? static_cast<char>(byte) : '?';
        cells.push_back(cell);
        at += length;
    }
    return cells;
}

// Adds one char per cell, so a position found in this text is also the index of its cell.
std::string glyphs_of(const std::vector<StyledCell>& cells) {
    std::string text;
    for (const auto& cell : cells) text += cell.glyph;
    return text;
}

}  // namespace cli::testing
