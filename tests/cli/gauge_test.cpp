// The gauge: how much it fills for any progress text, and its label.

#include "screen/gauge.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "grid_text.hpp"

namespace cli::screen {
namespace {

// The text goes to fill_ratio as it stands, and ratio is the share of the gauge it must give, from
// 0 to 1.
struct RatioCase {
    const char* name;
    const char* text;
    double ratio;
};

// googletest calls this to describe a parameter, so a failing case shows the progress text itself.
void PrintTo(const RatioCase& c, std::ostream* out) { *out << c.text; }

class FillRatio : public ::testing::TestWithParam<RatioCase> {};

TEST_P(FillRatio, IsHeldWithinZeroAndOne) {
    // The tolerance is there because shares such as 0.3721 have no exact double. A NaN result
    // fails this check too, so the NaN texts really have to give 0.
    EXPECT_NEAR(fill_ratio(GetParam().text), GetParam().ratio, 1e-6) << GetParam().text;
}

// The texts are percentages, so the expected ratio is the number over 100: ".5" is half a percent,
// 0.005, and "2.5E1" is 25 percent, 0.25. 1e400 is too large for a double and 1e-400 too small,
// yet each must land on the end it points to. A text counts as a number only as a whole: " 50",
// "50%" and "50,5" give 0, not 0.5.
INSTANTIATE_TEST_SUITE_P(
    ProgressTexts, FillRatio,
    ::testing::Values(
        RatioCase{"zero", "0.0", 0.0}, RatioCase{"half", "50", 0.5}, RatioCase{"full", "100", 1.0},
        RatioCase{"full_with_decimals", "100.00", 1.0}, RatioCase{"fraction", "37.21", 0.3721},
        RatioCase{"plus_sign", "+25", 0.25}, RatioCase{"no_integer_part", ".5", 0.005},
        RatioCase{"no_fraction_digits", "5.", 0.05}, RatioCase{"exponent", "1e2", 1.0},
        RatioCase{"capital_exponent", "2.5E1", 0.25},
        // Past the ends, or not finite: held to the nearer end.
        RatioCase{"past_full", "150", 1.0}, RatioCase{"just_past_full", "100.01", 1.0},
        RatioCase{"negative", "-5", 0.0}, RatioCase{"inf", "inf", 1.0},
        RatioCase{"infinity_word", "Infinity", 1.0}, RatioCase{"minus_inf", "-inf", 0.0},
        RatioCase{"overflowing", "1e400", 1.0}, RatioCase{"underflowing", "1e-400", 0.0},
        // NaN and texts that are no number fill nothing.
        RatioCase{"nan", "NaN", 0.0}, RatioCase{"minus_nan", "-nan", 0.0},
        RatioCase{"empty", "", 0.0}, RatioCase{"letters", "abc", 0.0},
        RatioCase{"leading_space", " 50", 0.0}, RatioCase{"percent_sign", "50%", 0.0},
        RatioCase{"hex", "0x10", 0.0}, RatioCase{"exponent_without_digits", "1e", 0.0},
        RatioCase{"lone_point", ".", 0.0}, RatioCase{"two_signs", "+-1", 0.0},
        RatioCase{"nan_with_payload", "nan(1)", 0.0}, RatioCase{"decimal_comma", "50,5", 0.0}),
    talvex::testing_support::CaseName());

// In styles each letter stands for one cell, as style_lines gives it: G for a filled gauge cell, D
// for an empty one.
struct GaugeCase {
    const char* name;
    std::string text;
    std::string middle_line;  // glyphs of the label line of a 12x3 gauge
    std::string styles;       // the same on every line
};

void PrintTo(const GaugeCase& c, std::ostream* out) { *out << c.name; }

class GaugeDrawing : public ::testing::TestWithParam<GaugeCase> {};

TEST_P(GaugeDrawing, FillsInWholeCellsAndCentresTheLabel) {
    const GaugeCase& c = GetParam();
    // The gauge covers the whole grid, so every cell compared below belongs to it.
    CellGrid grid({12, 3});
    draw_gauge(grid, {0, 0, 12, 3}, c.text);
    const std::vector<std::string> glyphs = {std::string(12, ' '), c.middle_line,
                                             std::string(12, ' ')};
    EXPECT_EQ(testing::glyph_lines(grid), glyphs);
    // Three equal lines: the fill is as tall as the gauge, and the label's cells keep the style of
    // the part they lie on.
    EXPECT_EQ(testing::style_lines(grid), std::vector<std::string>(3, c.styles));
}

// With an odd number of spare cells the extra one goes right: "50%" leaves 9, so 4 before and 5
// after. There the fill ends after column 5, inside the label. A label wider than the gauge keeps
// its first 12 characters and loses the percent sign. The escape byte shows as a blank but still
// takes a cell.
INSTANTIATE_TEST_SUITE_P(
    Labels, GaugeDrawing,
    ::testing::Values(GaugeCase{"start", "0.0", "    0.0%    ", "DDDDDDDDDDDD"},
                      GaugeCase{"half", "50", "    50%     ", "GGGGGGDDDDDD"},
                      GaugeCase{"full", "100", "    100%    ", "GGGGGGGGGGGG"},
                      GaugeCase{"past_the_end", "103.12", "  103.12%   ", "GGGGGGGGGGGG"},
                      GaugeCase{"not_a_number", "abc", "    abc%    ", "DDDDDDDDDDDD"},
                      GaugeCase{"empty", "", "     %      ", "DDDDDDDDDDDD"},
                      GaugeCase{"nan", "NaN", "    NaN%    ", "DDDDDDDDDDDD"},
                      GaugeCase{"label_cut", "12345678901234", "123456789012", "GGGGGGGGGGGG"},
                      GaugeCase{"control_bytes", "5\x1b[2J", "   5 [2J%   ", "DDDDDDDDDDDD"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cli::screen
