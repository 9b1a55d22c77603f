/*
 * Checks how a text of mode:milliseconds entries becomes the mode at a given elapsed time, and
 * which texts are refused.
 */
#include "mode_schedule.hpp"

#include <gtest/gtest.h>

namespace devsim {
namespace {

struct ScheduleCase {
    std::string text;
    std::vector<std::pair<std::int64_t, std::uint8_t>> mode_at;  // elapsed ms, mode code
    friend void PrintTo(const ScheduleCase& row, std::ostream* out) { *out << row.text; }
};

class ModeScheduleParse : public testing::TestWithParam<ScheduleCase> {};

TEST_P(ModeScheduleParse, GivesEachModeInItsTime) {
    const auto schedule = ModeSchedule::parse(GetParam().text);
    ASSERT_TRUE(schedule);
    for (const auto& [elapsed, mode] : GetParam().mode_at) {
        EXPECT_EQ(schedule->mode_at(elapsed), mode) << "at " << elapsed << " ms";
    }
}

// An entry ends just before its time is up: after Failed:10, mode 9 with 20 ms covers 10 to 29 and
// Complete starts at 30, then holds.
INSTANTIATE_TEST_SUITE_P(
    Schedules, ModeScheduleParse,
    testing::Values(ScheduleCase{"Ready", {{0, 1}, {1'000'000, 1}}},
                    ScheduleCase{"RunApplication:500,Ready", {{0, 6}, {499, 6}, {500, 1}}},
                    ScheduleCase{"Failed:10,9:20,Complete", {{9, 4}, {10, 9}, {29, 9}, {30, 3}}},
                    ScheduleCase{"0x05", {{0, 5}}}),
    [](const auto& info) { return "Schedule" + std::to_string(info.index); });

// An entry before another needs a duration, a trailing comma leaves an empty last entry, and 256
// is one more than a mode byte holds.
TEST(ModeScheduleParse, RefusesWhatItCannotPlay) {
    for (const char* text : {"", "Ready:", "Ready:100,", "RunApplication,Ready", "Bogus", "256",
                             "Ready:x", "Ready:1:2"}) {
        EXPECT_FALSE(ModeSchedule::parse(text)) << text;
    }
}

}  // namespace
}  // namespace devsim
