#include "screen/gauge.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "screen/text_cells.hpp"

namespace cli::screen {
namespace {

bool equals_ignoring_case(std::string_view text, std::string_view word) {
    return std::equal(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

std::size_t count_digits(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    return at - start;
}

// An optional sign, then "inf", "infinity", "nan" or digits with an optional fraction and an
// optional exponent. Nothing else (no blanks, no hexadecimal) counts as a number.
bool is_decimal_number(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::string_view rest = text.substr(at);
    if (equals_ignoring_case(rest, "inf") || equals_ignoring_case(rest, "infinity") ||
        equals_ignoring_case(rest, "nan")) {
        return true;
    }
    std::size_t digits = count_digits(text, at);
    if (at < text.size() && text[at] == '.') digits += count_digits(text, ++at);
    if (digits == 0) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        if (count_digits(text, at) == 0) return false;
    }
    return at == text.size();
}

// strtof gives the single-precision value with overflow to infinity and underflow to zero; the
// program leaves LC_NUMERIC at "C", so the decimal point is always '.'.
float read_number(std::string_view text) {
    if (!is_decimal_number(text)) return 0.0f;
    const std::string copy(text);
    return std::strtof(copy.c_str(), nullptr);
}

void paint(Cell& cell, bool filled) {
    cell.glyph = U' ';
    cell.foreground = filled ? Colour::DarkGrey : Colour::Green;
    cell.background = filled ? Colour::Green : Colour::DarkGrey;
    cell.bold = true;
    cell.italic = true;
}

}  // namespace

double fill_ratio(double percent) {
    const double ratio = static_cast<double>(static_cast<float>(percent) / 100.0f);
    if (std::isnan(ratio)) return 0.0;
    return std::clamp(ratio, 0.0, 1.0);
}

double percent_of(std::string_view progress_text) {
    return static_cast<double>(read_number(progress_text));
}

double fill_ratio(std::string_view progress_text) { return fill_ratio(percent_of(progress_text)); }

void draw_gauge(CellGrid& grid, Rect area, std::string_view progress_text) {
    draw_gauge(grid, area, percent_of(progress_text), progress_text);
}

void draw_gauge(CellGrid& grid, Rect area, double percent, std::string_view label_text) {
    const int filled = static_cast<int>(std::lround(area.width * fill_ratio(percent)));
    for (int row = 0; row < area.height; ++row) {
        for (int column = 0; column < area.width; ++column) {
            paint(grid.at(area.left + column, area.top + row), column < filled);
        }
    }
    if (area.height <= 0) return;
    std::u32string label = to_cells(label_text) + U'%';
    if (static_cast<int>(label.size()) > area.width)
        label.resize(static_cast<std::size_t>(area.width));
    const int label_left = (area.width - static_cast<int>(label.size())) / 2;
    const int label_row = area.top + area.height / 2;
    for (std::size_t i = 0; i < label.size(); ++i) {
        grid.at(area.left + label_left + static_cast<int>(i), label_row).glyph = label[i];
    }
}

}  // namespace cli::screen
