#include <gtest/gtest.h>

#include "case_name.hpp"
#include "faces/time_estimate.hpp"

namespace {

struct TimeCase {
    const char* name;
    std::int64_t elapsed_ms;
    std::uint16_t index;
    std::uint16_t block_count;
    const char* text;
};

class TimeText : public testing::TestWithParam<TimeCase> {};

TEST_P(TimeText, ReadsElapsedRemainingTotal) {
    const auto& c = GetParam();
    EXPECT_EQ(faces::time_text(c.elapsed_ms, c.index, c.block_count), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeText,
    testing::Values(TimeCase{"half_of_the_largest_image", 180'000, 32'768, 65'535,
                             "180 sec / 179 sec / 359 sec"},
                    TimeCase{"midway", 12'000, 2'000, 7'000, "12 sec / 30 sec / 42 sec"},
                    TimeCase{"under_a_second", 999, 2, 2'560, "0 sec / 1278 sec / 1278 sec"},
                    TimeCase{"at_the_start", 0, 2, 2'560, "0 sec / 0 sec / 0 sec"},
                    // A transfer of the largest image past the 300 s that smaller ones are given.
                    TimeCase{"largest_image_after_400_s", 400'000, 60'000, 65'535,
                             "400 sec / 36 sec / 436 sec"},
                    // A device asking past the end counts as at the end: no time below 0.
                    TimeCase{"asked_past_the_end", 10'000, 3'000, 2'560, "10 sec / 0 sec / 10 sec"},
                    TimeCase{"asked_far_past_the_end", 2'098, 65'535, 2'560,
                             "2 sec / 0 sec / 2 sec"}),
    talvex::testing_support::CaseName());

}  // namespace
