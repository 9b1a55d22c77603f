// Whole numbers as the options write them.

#include "numbers.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace command_line {
namespace {

// One text read at two widths, where nullopt means that it must be refused.
struct NumberCase {
    std::string name;
    std::string text;
    std::optional<std::uint64_t> as_u64;
    std::optional<std::uint8_t> as_u8;
};

void PrintTo(const NumberCase& c, std::ostream* out) { *out << c.name; }

class Numbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(Numbers, ReadInRangeOrNotAtAll) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(parse_number<std::uint64_t>(c.text), c.as_u64);
    // The same text may be good for one type and not the other: 256 fits 64 bits but is one past
    // the largest byte.
    EXPECT_EQ(parse_number<std::uint8_t>(c.text), c.as_u8);
}

// A number past the range is refused, not wrapped: 18446744073709551615 is the last to pass. The
// whole text must be the number, so "12ms" does not give 12, and a sign or a leading blank is
// refused too. Either case of the prefix works, but it needs digits after it.
INSTANTIATE_TEST_SUITE_P(
    Rows, Numbers,
    ::testing::Values(NumberCase{"decimal", "42", 42, 42}, NumberCase{"zero", "0", 0, 0},
                      NumberCase{"hexadecimal", "0xFF", 255, 255},
                      NumberCase{"upper_case_prefix", "0X1f", 31, 31},
                      NumberCase{"too_wide_for_a_byte", "256", 256, std::nullopt},
                      NumberCase{"largest", "18446744073709551615", UINT64_MAX, std::nullopt},
                      NumberCase{"past_the_largest", "18446744073709551616", std::nullopt,
                                 std::nullopt},
                      NumberCase{"empty", "", std::nullopt, std::nullopt},
                      NumberCase{"prefix_alone", "0x", std::nullopt, std::nullopt},
                      NumberCase{"negative", "-1", std::nullopt, std::nullopt},
                      NumberCase{"plus_sign", "+1", std::nullopt, std::nullopt},
                      NumberCase{"trailing_text", "12ms", std::nullopt, std::nullopt},
                      NumberCase{"blank_before", " 1", std::nullopt, std::nullopt}),
    [](const auto& info) { return info.param.name; });

// Each separator adds a part, even with nothing beside it: the two in "a::b" give three parts and
// the one in "a:" gives two.
TEST(Split, KeepsEmptyParts) {
    // The parts are string_views, which own no text.
    EXPECT_EQ(split("a::b", ':'), (std::vector<std::string_view>{"a", "", "b"}));
    EXPECT_EQ(split("", ':'), (std::vector<std::string_view>{""}));
    EXPECT_EQ(split("a:", ':'), (std::vector<std::string_view>{"a", ""}));
}

}  // namespace
}  // namespace command_line
