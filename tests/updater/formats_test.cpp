/*
 * Pins the texts and numbers that report an update's progress: time_text() for elapsed, remaining
 * and total seconds, and progress_value() for the share of blocks done. Each table row is one
 * test, and the tables include the start, the end and indexes past the end.
 */
#include <gtest/gtest.h>

#include "face.hpp"
#include "time_estimate.hpp"

namespace {

struct TimeCase {
    std::int64_t elapsed_ms;
    std::uint16_t index;
    std::uint16_t block_count;
    const char* text;
};

class TimeText : public testing::TestWithParam<TimeCase> {};

TEST_P(TimeText, ReadsElapsedRemainingTotal) {
    const auto& c = GetParam();
    EXPECT_EQ(updater::time_text(c.elapsed_ms, c.index, c.block_count), c.text);
}

// The rows fit a total of elapsed * block_count / index cut to whole seconds, with the remaining
// time as total minus elapsed in whole seconds. For 999 ms at index 2 of 2,560 that is 1,278,720
// ms, so 1278 in total and 1278 - 0 remaining.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeText,
    testing::Values(
        TimeCase{180'000, 32'768, 65'535, "180 sec / 179 sec / 359 sec"},
        TimeCase{12'000, 2'000, 7'000, "12 sec / 30 sec / 42 sec"},
        TimeCase{999, 2, 2'560, "0 sec / 1278 sec / 1278 sec"},
        TimeCase{0, 2, 2'560, "0 sec / 0 sec / 0 sec"},
        // A device asking past the end makes the estimate shorter than the time already spent.
        TimeCase{10'000, 3'000, 2'560, "10 sec / -2 sec / 8 sec"}));

struct ProgressCase {
    std::uint16_t index;
    std::uint16_t block_count;
    const char* percent_text;
    std::int64_t thousandths;
};

class ProgressValue : public testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressValue, EachFaceWritesItsOwnForm) {
    const auto& c = GetParam();
    EXPECT_EQ(updater::progress_value(updater::terminal_face(), c.index, c.block_count),
              updater::Progress(std::string(c.percent_text)));
    EXPECT_EQ(updater::progress_value(updater::window_face(), c.index, c.block_count),
              updater::Progress(c.thousandths));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressValue,
    testing::Values(ProgressCase{0, 2'560, "0.00", 0}, ProgressCase{2, 400, "0.50", 500},
                    ProgressCase{9'526, 25'600, "37.21", 37'210},
                    ProgressCase{2'560, 2'560, "100.00", 100'000},
                    ProgressCase{1, 3, "33.33", 33'333},
                    ProgressCase{9, 6, "150.00",
                                 150'000},  // past the end: above 100, never a failure
                    ProgressCase{65'535, 65'535, "100.00", 100'000}));

}  // namespace
