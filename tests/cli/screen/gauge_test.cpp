// The gauge: how much it fills for any percentage, and its label.

#include "screen/gauge.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "grid_text.hpp"

namespace cli::screen {
namespace {

// Tables of cases drive two checks: the ratio that fill_ratio gives for a percentage, and the
// cells that draw_gauge paints from a percentage and a label. Each table entry becomes a test
// called by its name. The drawing check paints a 12x3 grid and reads it back twice, as glyphs and
// as style letters, so wrong text and a wrong fill are reported apart.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct RatioCase {
    const char* name;
    double percent;
    double ratio;
};

void PrintTo(const RatioCase& c, std::ostream* out) { *out << c.percent; }

class FillRatio : public ::testing::TestWithParam<RatioCase> {};

TEST_P(FillRatio, IsHeldWithinZeroAndOne) {
    // A NaN result fails here as well, because its distance from the expected ratio never compares
    // as within the tolerance.
    EXPECT_NEAR(fill_ratio(GetParam().percent), GetParam().ratio, 1e-6) << GetParam().percent;
}

// 1e300 is finite as a double but beyond a float's range, and 1e-300 becomes 0 in a float; both
// must still land on the nearer end.
INSTANTIATE_TEST_SUITE_P(
    Percentages, FillRatio,
    ::testing::Values(RatioCase{"zero", 0.0, 0.0}, RatioCase{"half", 50, 0.5},
                      RatioCase{"full", 100, 1.0}, RatioCase{"fraction", 37.21, 0.3721},
                      RatioCase{"small", 0.5, 0.005},
                      // Past the ends, or not finite: held to the nearer end.
                      RatioCase{"past_full", 150, 1.0}, RatioCase{"just_past_full", 100.01, 1.0},
                      RatioCase{"negative", -5, 0.0}, RatioCase{"inf", inf, 1.0},
                      RatioCase{"minus_inf", -inf, 0.0},
                      RatioCase{"overflowing_single_precision", 1e300, 1.0},
                      RatioCase{"underflowing_single_precision", 1e-300, 0.0},
                      // NaN fills nothing.
                      RatioCase{"nan", nan, 0.0}, RatioCase{"minus_nan", -nan, 0.0}),
    talvex::testing_support::CaseName());

struct GaugeCase {
    const char* name;
    double percent;
    std::string label;
    std::string middle_line;  // glyphs of the label line of a 12x3 gauge
    std::string styles;       // the same on every line
};

void PrintTo(const GaugeCase& c, std::ostream* out) { *out << c.name; }

class GaugeDrawing : public ::testing::TestWithParam<GaugeCase> {};

TEST_P(GaugeDrawing, FillsInWholeCellsAndCentresTheLabel) {
    const GaugeCase& c = GetParam();
    CellGrid grid({12, 3});
    draw_gauge(grid, {0, 0, 12, 3}, c.percent, c.label);
    // The fill shows in the styles alone, so the lines above and below the label hold blanks
    // however full the gauge is.
    const std::vector<std::string> glyphs = {std::string(12, ' '), c.middle_line,
                                             std::string(12, ' ')};
    EXPECT_EQ(testing::glyph_lines(grid), glyphs);
    EXPECT_EQ(testing::style_lines(grid), std::vector<std::string>(3, c.styles));
}

// The percentage sets the fill and the label only the text: 50 fills 6 of 12 cells. The percent
// sign counts in the centring and the odd blank goes right, so "50%" has 4 blanks before it and 5
// after. A 14-character label is cut to 12 and loses its sign.
INSTANTIATE_TEST_SUITE_P(
    Labels, GaugeDrawing,
    ::testing::Values(GaugeCase{"start", 0, "0.0", "    0.0%    ", "DDDDDDDDDDDD"},
                      GaugeCase{"half", 50, "50", "    50%     ", "GGGGGGDDDDDD"},
                      GaugeCase{"full", 100, "100", "    100%    ", "GGGGGGGGGGGG"},
                      GaugeCase{"past_the_end", 103.12, "103.12", "  103.12%   ", "GGGGGGGGGGGG"},
                      GaugeCase{"label_is_shown_as_given", 0, "abc", "    abc%    ",
                                "DDDDDDDDDDDD"},
                      GaugeCase{"empty_label", 0, "", "     %      ", "DDDDDDDDDDDD"},
                      GaugeCase{"nan", nan, "NaN", "    NaN%    ", "DDDDDDDDDDDD"},
                      GaugeCase{"label_cut", 100, "12345678901234", "123456789012", "GGGGGGGGGGGG"},
                      GaugeCase{"control_bytes", 0, "5\x1b[2J", "   5 [2J%   ", "DDDDDDDDDDDD"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cli::screen
