/*
 * Checks two ways of putting arbitrary bytes between double quotes: one for people to read, one
 * for JSON. Each row runs a single input through both functions, so their differences stand side
 * by side. Readable UTF-8 must pass unchanged, while control characters and bytes that are not
 * UTF-8 must come out as visible escapes.
 */
#include "talvex/text_escape.hpp"

#include <gtest/gtest.h>

#include <string>

#include "case_name.hpp"

namespace talvex::text {
namespace {

struct EscapeCase {
    const char* name;
    // A std::string, so that the nul row can pass its length and keep the zero byte. Some rows
    // split the literal after a hex escape, since \x9b followed directly by 2 would be read as one
    // longer escape.
    std::string text;
    std::string quoted;
    std::string json;
};

class TextEscapes : public testing::TestWithParam<EscapeCase> {};

TEST_P(TextEscapes, ForPeopleAndForJson) {
    EXPECT_EQ(talvex::text::quoted(GetParam().text), GetParam().quoted);
    EXPECT_EQ(talvex::text::json_string(GetParam().text), GetParam().json);
}

// A hostile image name first: it would retitle the terminal and clear its screen.
INSTANTIATE_TEST_SUITE_P(
    Names, TextEscapes,
    testing::Values(
        EscapeCase{"title_and_clear", "\x1b]0;x\x07\x1b[2J.bin",
                   "\"\\u{1b}]0;x\\u{7}\\u{1b}[2J.bin\"", "\"\\u001b]0;x\\u0007\\u001b[2J.bin\""},
        EscapeCase{"bell", "a\x07", "\"a\\u{7}\"", "\"a\\u0007\""},
        EscapeCase{"carriage_return", "a\rb", "\"a\\rb\"", "\"a\\u000db\""},
        EscapeCase{"new_line", "a\nb", "\"a\\nb\"", "\"a\\u000ab\""},
        EscapeCase{"tab", "a\tb", "\"a\\tb\"", "\"a\\u0009b\""},
        EscapeCase{"nul", std::string("a\0b", 3), "\"a\\0b\"", "\"a\\u0000b\""},
        EscapeCase{"delete", "a\x7f", "\"a\\u{7f}\"", "\"a\\u007f\""},
        EscapeCase{"double_quote", "a\"b", "\"a\\\"b\"", "\"a\\\"b\""},
        EscapeCase{"backslash", "a\\b", "\"a\\\\b\"", "\"a\\\\b\""},
        EscapeCase{"path_with_space", "/opt/up dater/p5.bin", "\"/opt/up dater/p5.bin\"",
                   "\"/opt/up dater/p5.bin\""},
        EscapeCase{"utf8_kept", "Zürich-€-😀", "\"Zürich-€-😀\"", "\"Zürich-€-😀\""},
        EscapeCase{"c1_control",
                   "a\xc2\x9b"
                   "2J",
                   "\"a\\u{9b}2J\"",
                   "\"a\xc2\x9b"
                   "2J\""},
        EscapeCase{"byte_that_is_not_utf8",
                   "a\x9b"
                   "2J",
                   "\"a\\x{9b}2J\"", "\"a\\u009b2J\""},
        EscapeCase{"cut_sequence", "a\xe2\x82", "\"a\\x{e2}\\x{82}\"", "\"a\\u00e2\\u0082\""},
        EscapeCase{"latin1_label", "Gr\xfcn", "\"Gr\\x{fc}n\"", "\"Gr\\u00fcn\""},
        EscapeCase{"surrogate", "a\xed\xa0\x80", "\"a\\x{ed}\\x{a0}\\x{80}\"",
                   "\"a\\u00ed\\u00a0\\u0080\""},
        EscapeCase{"quotes_backslash_and_controls", "/opt/up dater/\"x\"\\y\n\x01",
                   "\"/opt/up dater/\\\"x\\\"\\\\y\\n\\u{1}\"",
                   "\"/opt/up dater/\\\"x\\\"\\\\y\\u000a\\u0001\""},
        EscapeCase{"empty", "", "\"\"", "\"\""}),
    testing_support::CaseName());

// JavaScript and some JSON-lines readers end a line at U+2028 and U+2029.
TEST(JsonString, EscapesTheLineAndParagraphSeparators) {
    // The input holds the real characters, while the doubled backslashes in the expected text
    // stand for escapes spelled out as six characters each.
    EXPECT_EQ(talvex::text::json_string("a\u2028b\u2029"), "\"a\\u2028b\\u2029\"");
}

}  // namespace
}  // namespace talvex::text
