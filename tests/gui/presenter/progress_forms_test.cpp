// How far a transfer is, in each program's form: the terminal's two-decimal percentage worked out
// in single precision, the window's thousandths of a percent.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "case_name.hpp"
#include "presenter/terminal_presenter.hpp"
#include "presenter/window_presenter.hpp"

namespace {

struct ProgressCase {
    const char* name;
    std::uint16_t index;
    std::uint16_t block_count;
    const char* percent_text;
    std::int64_t thousandths;
};

class ProgressForms : public testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressForms, EachProgramWritesItsOwn) {
    const auto& c = GetParam();
    EXPECT_EQ(cli::presenter::percent_text(c.index, c.block_count), c.percent_text);
    EXPECT_EQ(gui::presenter::progress_thousandths(c.index, c.block_count), c.thousandths);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressForms,
    testing::Values(ProgressCase{"start", 0, 2'560, "0.00", 0},
                    ProgressCase{"half_a_percent", 2, 400, "0.50", 500},
                    ProgressCase{"fraction", 9'526, 25'600, "37.21", 37'210},
                    ProgressCase{"complete", 2'560, 2'560, "100.00", 100'000},
                    ProgressCase{"thirds", 1, 3, "33.33", 33'333},
                    // Past the end: the whole image, never more.
                    ProgressCase{"past_the_end", 9, 6, "100.00", 100'000},
                    ProgressCase{"far_past_the_end", 65'535, 2'560, "100.00", 100'000},
                    ProgressCase{"largest_image_complete", 65'535, 65'535, "100.00", 100'000}),
    talvex::testing_support::CaseName());

}  // namespace
