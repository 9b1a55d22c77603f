// The shared grammar on its own: what a command line gives, as a table.

#include "command_line.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace command_line {
namespace {

// What the setters of both grammars fill in, so a row can compare all that was read from its line.
struct Sample {
    std::string level;
    bool loud = false;
    std::vector<std::string> operands;
};

// Takes one option with a value, one flag and operands. The words "bad" and "refused" are what its
// setters turn down, so that rows can reach both kinds of error.
const Grammar<Sample> with_operands{
    .values = {{"--level",
                [](Sample& s, std::string_view v) {
                    // Stored before it is judged. Returning false makes parse fail with "bad value
                    // for --level: bad".
                    s.level = v;
                    return v != "bad";
                }}},
    .flags = {{"--loud", [](Sample& s) { s.loud = true; }}},
    .operand = [](Sample& s, std::string_view v) -> talvex::Result<void> {
        // An operand's setter words its own error, and parse hands that text on unchanged.
        if (v == "refused") return talvex::Error{"refused operand"};
        s.operands.emplace_back(v);
        return {};
    },
};

// A grammar whose own --version takes a value, as the two image tools have.
const Grammar<Sample> with_version_value{
    .values = {{"--version",
                [](Sample& s, std::string_view v) {
                    // Kept in level so that a row can see the value arrive. A --version with
                    // nothing after it has no value to take and asks for the program's version,
                    // where a --level in that place is an error.
                    s.level = v;
                    return true;
                }}},
    .flags = {},
    .operand = nullptr,
};

struct ParseCase {
    std::string name;
    // Points at one of the two grammars above, which live until the program ends.
    const Grammar<Sample>* grammar;
    // The arguments alone, without a program name in front. A double-dash option splits at its
    // first equals sign, so "--level=a=b" gives the value "a=b", while "-q=1" is not split and is
    // named whole in its error.
    std::vector<std::string> args;
    std::string error;  // empty: parses
    // Read, like expected, only in rows that should parse; rows with an error leave both at their
    // defaults.
    Request request = Request::Run;
    Sample expected{};
};

void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

class GrammarRows : public ::testing::TestWithParam<ParseCase> {};

TEST_P(GrammarRows, GivesTheRequestTheOptionsOrTheError) {
    const ParseCase& c = GetParam();
    const auto parsed = parse(*c.grammar, c.args);
    // The text must match exactly. The test stops there because a failed parse has neither request
    // nor options to compare.
    if (!c.error.empty()) {
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error(), c.error);
        return;
    }
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ(parsed->request, c.request);
    // Rows that ask for help or the version expect default options, even when others were read
    // first: "--loud --version x" must leave loud false and operands empty. A caller cannot count
    // on the options unless the request is Run.
    EXPECT_EQ(parsed->options.level, c.expected.level);
    EXPECT_EQ(parsed->options.loud, c.expected.loud);
    EXPECT_EQ(parsed->options.operands, c.expected.operands);
}

// Rows with two askers or an error fix the order of answers. "--version --help" shows the version,
// as the first asked wins, but "--help --bogus" fails, because the rest of the line is still
// checked. After "--" nothing is an option, so "--loud" becomes an operand. A grammar with no
// operand setter refuses "extra" as an unexpected argument. Each row's name becomes part of its
// test's name, so it may hold only letters, digits and underscores and must not repeat.
INSTANTIATE_TEST_SUITE_P(
    Rows, GrammarRows,
    ::testing::Values(
        ParseCase{"nothing", &with_operands, {}, ""},
        ParseCase{"options_and_operands",
                  &with_operands,
                  {"a", "--level", "3", "--loud", "b"},
                  "",
                  Request::Run,
                  {"3", true, {"a", "b"}}},
        ParseCase{"double_dash_ends_options",
                  &with_operands,
                  {"--", "--loud", "-x"},
                  "",
                  Request::Run,
                  {"", false, {"--loud", "-x"}}},
        ParseCase{
            "lone_dash_is_an_operand", &with_operands, {"-"}, "", Request::Run, {"", false, {"-"}}},
        // --help and --version are answered only for a line that reads well throughout.
        ParseCase{"error_after_help_wins",
                  &with_operands,
                  {"--help", "--bogus"},
                  "unknown option --bogus"},
        ParseCase{"error_after_version_wins",
                  &with_operands,
                  {"--version", "--bogus"},
                  "unknown option --bogus"},
        ParseCase{"bad_value_after_help_wins",
                  &with_operands,
                  {"-h", "--level", "bad"},
                  "bad value for --level: bad"},
        ParseCase{"short_help", &with_operands, {"a", "-h"}, "", Request::ShowHelp},
        ParseCase{
            "version", &with_operands, {"--loud", "--version", "x"}, "", Request::ShowVersion},
        ParseCase{"the_first_asked_is_answered",
                  &with_operands,
                  {"--version", "--help"},
                  "",
                  Request::ShowVersion},
        ParseCase{"error_before_help_wins",
                  &with_operands,
                  {"--bogus", "--help"},
                  "unknown option --bogus"},
        ParseCase{"single_dash_unknown", &with_operands, {"-q"}, "unknown option -q"},
        ParseCase{"value_missing", &with_operands, {"--level"}, "--level needs a value"},
        ParseCase{"bad_value", &with_operands, {"--level", "bad"}, "bad value for --level: bad"},
        ParseCase{"operand_refused", &with_operands, {"refused"}, "refused operand"},
        ParseCase{"stray_operand", &with_version_value, {"extra"}, "unexpected argument extra"},
        ParseCase{"own_version_takes_its_value",
                  &with_version_value,
                  {"--version", "1.2.3"},
                  "",
                  Request::Run,
                  {"1.2.3", false, {}}},
        ParseCase{"own_version_last_shows_the_program_version",
                  &with_version_value,
                  {"--version", "1.2.3", "--version"},
                  "",
                  Request::ShowVersion},
        ParseCase{"value_after_equals",
                  &with_operands,
                  {"--level=3", "a"},
                  "",
                  Request::Run,
                  {"3", false, {"a"}}},
        ParseCase{"equals_inside_the_value",
                  &with_operands,
                  {"--level=a=b"},
                  "",
                  Request::Run,
                  {"a=b", false, {}}},
        ParseCase{"empty_value_after_equals", &with_operands, {"--level="}, "", Request::Run, {}},
        ParseCase{"equals_value_is_never_the_next_argument",
                  &with_operands,
                  {"--level=", "x"},
                  "",
                  Request::Run,
                  {"", false, {"x"}}},
        ParseCase{"bad_value_after_equals",
                  &with_operands,
                  {"--level=bad"},
                  "bad value for --level: bad"},
        ParseCase{"flag_takes_no_value", &with_operands, {"--loud=yes"}, "--loud takes no value"},
        ParseCase{"help_takes_no_value", &with_operands, {"--help=1"}, "--help takes no value"},
        ParseCase{
            "version_takes_no_value", &with_operands, {"--version=1"}, "--version takes no value"},
        ParseCase{
            "unknown_option_with_value", &with_operands, {"--bogus=1"}, "unknown option --bogus"},
        ParseCase{"single_dash_keeps_its_equals", &with_operands, {"-q=1"}, "unknown option -q=1"},
        ParseCase{"equals_after_double_dash_is_an_operand",
                  &with_operands,
                  {"--", "--level=3"},
                  "",
                  Request::Run,
                  {"", false, {"--level=3"}}},
        ParseCase{"own_version_with_equals_is_its_value_even_last",
                  &with_version_value,
                  {"--version=1.2.3"},
                  "",
                  Request::Run,
                  {"1.2.3", false, {}}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace command_line
