#include "metrics/line_figures.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "case_name.hpp"

namespace metrics {
namespace {

using updater::Ending;

// A socket's streak after its services ended in this order.
struct StreakCase {
    const char* name;
    std::vector<Ending> endings;
    std::uint32_t failures_in_a_row;
};

class SocketStreaks : public testing::TestWithParam<StreakCase> {};

TEST_P(SocketStreaks, CountFailuresSinceTheLastGoodService) {
    LineFigures figures;
    for (const auto ending : GetParam().endings) {
        count_ended(figures, {ending, "VelkarDroneP5", "1-1.3", std::nullopt, {}});
    }
    ASSERT_EQ(figures.streaks.size(), 1U);
    EXPECT_EQ(figures.streaks[0].socket, "1-1.3");
    EXPECT_EQ(figures.streaks[0].failures_in_a_row, GetParam().failures_in_a_row);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, SocketStreaks,
    testing::Values(
        StreakCase{
            "three failures", {Ending::NoAnswer, Ending::TimeLimit, Ending::Disconnected}, 3},
        StreakCase{
            "a completed one resets",
            {Ending::NoAnswer, Ending::TimeLimit, Ending::Completed, Ending::FailedToConnect},
            1},
        StreakCase{"already complete is good", {Ending::NoAnswer, Ending::AlreadyComplete}, 0},
        // The technician's device, the folder or the program, not the socket.
        StreakCase{"silent endings keep the streak",
                   {Ending::NoAnswer, Ending::ApplicationMode, Ending::NoImageForModel,
                    Ending::Stopped, Ending::EarlyComplete},
                   2},
        StreakCase{
            "every other failure counts",
            {Ending::UnknownModel, Ending::PortInUse, Ending::NotCompleted, Ending::EarlyComplete},
            4}),
    talvex::testing_support::CaseName());

TEST(CountEnded, KeepsOneSeriesPerEndingModelAndSocket) {
    using namespace std::chrono_literals;
    const std::chrono::system_clock::time_point first(1766052000s), last(1766052060s);
    LineFigures figures;
    count_ended(figures, {Ending::Completed, "VelkarDroneP5", "1-1.3", 95.0, first});
    count_ended(figures, {Ending::Completed, "VelkarDroneP5", "1-1.4", 130.0, first});
    count_ended(figures, {Ending::Completed, "VelkarDroneP5", "1-1.3", 100.0, first});
    count_ended(figures, {Ending::NoAnswer, "", "", std::nullopt, last});

    ASSERT_EQ(figures.ended.size(), 3U);
    EXPECT_EQ(figures.ended[0].count, 2U);
    EXPECT_EQ(figures.ended[1].socket, "1-1.4");
    EXPECT_EQ(figures.ended[2].ending, Ending::NoAnswer);
    EXPECT_EQ(figures.transfer_seconds.count, 3U);
    EXPECT_DOUBLE_EQ(figures.transfer_seconds.sum, 325.0);
    EXPECT_EQ(figures.transfer_seconds.in_bucket[2], 2U);  // (60, 120]
    EXPECT_EQ(figures.transfer_seconds.in_bucket[3], 1U);  // (120, 180]
    EXPECT_EQ(figures.last_ended, last);
    // A device whose socket is unknown has no streak to count into.
    EXPECT_EQ(figures.streaks.size(), 2U);
}

}  // namespace
}  // namespace metrics
