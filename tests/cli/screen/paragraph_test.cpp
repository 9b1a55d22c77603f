// Word wrapping of the text rows, and how received texts become cells.

#include "screen/paragraph.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "screen/text_cells.hpp"

namespace cli::screen {
namespace {

// Two tables check how text turns into cells: wrap_paragraph breaks a text into lines of a given
// width, and to_cells decodes UTF-8 bytes into one code point per cell. Expected values are UTF-32
// strings, so a character's length in the string is 1 whatever its length in bytes. Each table
// entry runs as a test of its own, called by its name.
struct WrapCase {
    const char* name;
    std::string text;
    int width;
    std::vector<std::u32string> lines;
};

void PrintTo(const WrapCase& c, std::ostream* out) { *out << c.name; }

class Wrapping : public ::testing::TestWithParam<WrapCase> {};

TEST_P(Wrapping, BreaksBetweenWordsAndDropsLeadingBlanks) {
    EXPECT_EQ(wrap_paragraph(GetParam().text, GetParam().width), GetParam().lines);
}

// A line may fill the width exactly: "one two" is 7 cells and stays whole at width 7. A word
// longer than the width is cut into full lines, so 10 letters at width 4 give 4, 4 and 2. Empty
// text still gives one empty line, while a width of 0 gives no lines.
INSTANTIATE_TEST_SUITE_P(
    Texts, Wrapping,
    ::testing::Values(WrapCase{"fits", "Connected", 20, {U"Connected"}},
                      WrapCase{"two_words", "hello world", 5, {U"hello", U"world"}},
                      WrapCase{"greedy", "one two three", 7, {U"one two", U"three"}},
                      WrapCase{"leading_blanks", "   Connected", 20, {U"Connected"}},
                      WrapCase{"inner_blanks_kept", "a  b", 10, {U"a  b"}},
                      WrapCase{"blanks_at_break", "ab    cd", 4, {U"ab", U"cd"}},
                      WrapCase{"line_ends", "a\nb", 10, {U"a", U"b"}},
                      WrapCase{"empty_line_kept", "a\n\nb", 10, {U"a", U"", U"b"}},
                      WrapCase{"long_word_cut", "abcdefghij", 4, {U"abcd", U"efgh", U"ij"}},
                      WrapCase{"empty", "", 5, {U""}}, WrapCase{"no_width", "text", 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct CellsCase {
    const char* name;
    std::string utf8;
    std::u32string cells;
};

void PrintTo(const CellsCase& c, std::ostream* out) { *out << c.name; }

class TextCells : public ::testing::TestWithParam<CellsCase> {};

TEST_P(TextCells, KeepPrintableTextOnly) { EXPECT_EQ(to_cells(GetParam().utf8), GetParam().cells); }

// A control character becomes one blank, also when it takes two bytes as U+009B does. Malformed
// input becomes U+FFFD: one for the cut-off \xe2\x86 and one for the three bytes of a surrogate,
// but two for \xc0\xaf. Two literals are split before "b" because a hex escape would take that
// letter as a further digit.
INSTANTIATE_TEST_SUITE_P(Bytes, TextCells,
                         ::testing::Values(CellsCase{"ascii", "P5", U"P5"},
                                           CellsCase{"accented", "d\xc3\xa9j\xc3\xa0", U"déjà"},
                                           CellsCase{"three_byte", "\xe2\x86\x92", U"→"},
                                           CellsCase{"escape_sequence", "a\x1b[2Jb", U"a [2Jb"},
                                           CellsCase{"c1_control",
                                                     "a\xc2\x9b"
                                                     "b",
                                                     U"a b"},
                                           CellsCase{"tab_and_return", "a\tb\r", U"a b "},
                                           CellsCase{"stray_continuation",
                                                     "a\x80"
                                                     "b",
                                                     U"a\uFFFDb"},
                                           CellsCase{"truncated", "a\xe2\x86", U"a\uFFFD"},
                                           CellsCase{"overlong", "\xc0\xaf", U"\uFFFD\uFFFD"},
                                           CellsCase{"surrogate", "\xed\xa0\x80", U"\uFFFD"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cli::screen
