/*
 * Checks a UTF-8 decoder that reports the first sequence of a text, and a validator for whole
 * texts. One test body serves four tables: valid, overlong, out of range and cut sequences. Broken
 * input still has a length, and the tables pin how many bytes belong to each broken sequence. Each
 * broken row is also given to the validator, which must refuse it.
 */
#include "talvex/utf8.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "case_name.hpp"

namespace talvex::utf8 {
namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::optional<char32_t> value;  // empty: broken
    // For a broken sequence this counts the bytes that belong to it, so that what follows can be
    // read as a new sequence.
    std::size_t length;
};

class FirstSequence : public testing::TestWithParam<DecodeCase> {};

TEST_P(FirstSequence, GivesItsCodePointAndLength) {
    const DecodeCase& c = GetParam();
    const CodePoint first = decode_first(c.bytes);
    EXPECT_EQ(first.value, c.value);
    EXPECT_EQ(first.length, c.length);
    // Checked in one direction only: a good first sequence says nothing about the bytes after it,
    // so it could not prove the whole text valid.
    if (!c.value) {
        EXPECT_FALSE(is_valid(c.bytes));
    }
}

// For c3 a9 the lead gives 3 and the next byte gives 0x29, so 3 * 64 + 0x29 is 0xE9. The nul row
// builds its string by length, because a plain literal would end at the zero and be empty.
INSTANTIATE_TEST_SUITE_P(Valid, FirstSequence,
                         testing::Values(DecodeCase{"ascii", "A", U'A', 1},
                                         DecodeCase{"nul", std::string(1, '\0'), 0, 1},
                                         DecodeCase{"two_bytes", "\xc3\xa9", 0xE9, 2},
                                         DecodeCase{"smallest_two_bytes", "\xc2\x80", 0x80, 2},
                                         DecodeCase{"three_bytes", "\xe2\x82\xac", 0x20AC, 3},
                                         DecodeCase{"before_surrogates", "\xed\x9f\xbf", 0xD7FF, 3},
                                         DecodeCase{"after_surrogates", "\xee\x80\x80", 0xE000, 3},
                                         DecodeCase{"four_bytes", "\xf0\x9f\x98\x80", 0x1F600, 4},
                                         DecodeCase{"largest", "\xf4\x8f\xbf\xbf", 0x10FFFF, 4},
                                         DecodeCase{"followed_by_more", "\xc3\xa9z", 0xE9, 2}),
                         testing_support::CaseName());

// The leads c0 and c1 can only begin overlong forms, so they break off after one byte. The others
// are used up whole: e0 9f bf encodes 0x7FF, which fits in two bytes, and f0 8f bf bf encodes
// 0xFFFF, which fits in three.
INSTANTIATE_TEST_SUITE_P(
    Overlong, FirstSequence,
    testing::Values(DecodeCase{"c0_lead", "\xc0\xaf", std::nullopt, 1},
                    DecodeCase{"c1_lead", "\xc1\xbf", std::nullopt, 1},
                    DecodeCase{"three_bytes", "\xe0\x80\xaf", std::nullopt, 3},
                    DecodeCase{"three_bytes_largest", "\xe0\x9f\xbf", std::nullopt, 3},
                    DecodeCase{"four_bytes", "\xf0\x80\x80\xaf", std::nullopt, 4},
                    DecodeCase{"four_bytes_largest", "\xf0\x8f\xbf\xbf", std::nullopt, 4}),
    testing_support::CaseName());

// The surrogate rows encode 0xD800 and 0xDFFF, and f4 90 80 80 encodes 0x110000, one past the
// largest code point. These have a complete shape and count in full, while f5 cannot start a
// sequence and counts alone despite the continuation bytes after it.
INSTANTIATE_TEST_SUITE_P(
    OutOfRange, FirstSequence,
    testing::Values(DecodeCase{"first_surrogate", "\xed\xa0\x80", std::nullopt, 3},
                    DecodeCase{"last_surrogate", "\xed\xbf\xbf", std::nullopt, 3},
                    DecodeCase{"past_largest", "\xf4\x90\x80\x80", std::nullopt, 4},
                    DecodeCase{"f5_lead", "\xf5\x80\x80\x80", std::nullopt, 1},
                    DecodeCase{"ff_byte", "\xff", std::nullopt, 1},
                    DecodeCase{"lone_continuation", "\x80", std::nullopt, 1}),
    testing_support::CaseName());

// The length covers the lead and the continuation bytes present, not the byte that interrupts
// them. In e2 82 41 it is 2, leaving the A to be read next, and in e2 c3 a9 it is 1, leaving a
// valid two-byte sequence.
INSTANTIATE_TEST_SUITE_P(
    Cut, FirstSequence,
    testing::Values(DecodeCase{"two_bytes_at_end", "\xc3", std::nullopt, 1},
                    DecodeCase{"three_bytes_at_end", "\xe2\x82", std::nullopt, 2},
                    DecodeCase{"four_bytes_at_end", "\xf0\x9f\x98", std::nullopt, 3},
                    DecodeCase{"by_ascii",
                               "\xe2\x82"
                               "A",
                               std::nullopt, 2},
                    DecodeCase{"by_a_new_lead", "\xe2\xc3\xa9", std::nullopt, 1}),
    testing_support::CaseName());

struct TextCase {
    const char* name;
    std::string text;
    bool valid;
};

class WholeText : public testing::TestWithParam<TextCase> {};

TEST_P(WholeText, IsValidOnlyWhenEverySequenceIs) {
    EXPECT_EQ(is_valid(GetParam().text), GetParam().valid);
}

// Empty text counts as valid. The invalid rows begin with good characters, so a validator that
// looked at the first sequence alone would accept them.
INSTANTIATE_TEST_SUITE_P(
    Texts, WholeText,
    testing::Values(TextCase{"empty", "", true},
                    TextCase{"mixed", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", true},
                    TextCase{"cut_at_end", "caf\xc3", false},
                    TextCase{"surrogate_inside", "a\xed\xa0\x80z", false},
                    TextCase{"overlong_slash", "/firmware\xc0\xaf", false}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace talvex::utf8
