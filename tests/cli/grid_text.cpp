/*
 * Turns a drawn CellGrid into plain strings, so that a test can compare a whole screen at once and
 * read the difference when it fails. One view holds the glyphs and the other a letter for the
 * style of each cell, both with one string per row from the top. A third helper builds expected
 * lines of a given width.
 */
#include "grid_text.hpp"

namespace cli::screen::testing {
namespace {

// Encodes one code point in one to four bytes: the first carries the length mark and the high
// bits, each later one six bits more. U+00E9 becomes C3 A9.
std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The gauge looks and the text looks get a letter only when whole; any other mix shows as '?'.
char style_letter(const Cell& cell) {
    // Every look below starts with the cell's own glyph, so the comparisons turn on style alone.
    const Cell plain{.glyph = cell.glyph};
    Cell complete = plain;
    complete.foreground = Colour::Black;
    complete.background = Colour::Green;
    Cell failed = plain;
    failed.bold = true;
    failed.reverse = true;
    Cell notice = plain;
    notice.bold = true;
    Cell empty_gauge = plain;
    empty_gauge.foreground = Colour::Black;
    empty_gauge.background = Colour::LightGrey;
    empty_gauge.italic = true;
    // Both this and the complete look are black on green; the italic kept from the empty gauge and
    // the flag set below tell G from C.
    Cell filled_gauge = empty_gauge;
    filled_gauge.background = Colour::Green;
    filled_gauge.reverse_without_colours = true;
    if (cell == plain) return '.';
    if (cell == complete) return 'C';
    if (cell == failed) return 'F';
    if (cell == notice) return 'B';
    if (cell == filled_gauge) return 'G';
    if (cell == empty_gauge) return 'D';
    return '?';
}

}  // namespace

// A glyph beyond ASCII takes several bytes, so a line can be longer than the grid is wide.
std::vector<std::string> glyph_lines(const CellGrid& grid) {
    std::vector<std::string> lines;
    for (int row = 0; row < grid.size().rows; ++row) {
        std::string line;
        for (int column = 0; column < grid.size().columns; ++column) {
            line += utf8(grid.at(column, row).glyph);
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> style_lines(const CellGrid& grid) {
    std::vector<std::string> lines;
    for (int row = 0; row < grid.size().rows; ++row) {
        std::string line;
        for (int column = 0; column < grid.size().columns; ++column) {
            line += style_letter(grid.at(column, row));
        }
        lines.push_back(line);
    }
    return lines;
}

// Gives "..ab.." for width 6, left 2, "ab" and '.'. Widths count bytes, and text running past the
// end makes the line longer than width.
std::string line_with(int width, int left, const std::string& text, char fill) {
    std::string line(static_cast<std::size_t>(width), fill);
    line.replace(static_cast<std::size_t>(left), text.size(), text);
    return line;
}

}  // namespace cli::screen::testing
