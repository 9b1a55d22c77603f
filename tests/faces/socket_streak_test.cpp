// The failures in a row at a hub socket, as the bench tallies them from the services' endings.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "faces/bench.hpp"
#include "service_script.hpp"

namespace faces {
namespace {

using namespace updater_test;

updater::Opening at_socket(std::string socket) {
    updater::Opening opening;
    opening.socket = std::move(socket);
    return opening;
}

// One service after the other at one socket, ending in this order.
Bench ended_in_order(const std::vector<Ending>& endings, const std::string& socket) {
    Bench bench(ReportRule{});
    std::int64_t ms = 0;
    for (const auto ending : endings) {
        // The same port is served again with no PortGone between, so each script's opening has to
        // start a new service over the ended one. The time rises by one per service: 1, 2, 3.
        ServiceScript service("/dev/ttyUSB0", at_socket(socket));
        for (const auto& event : service.ended(++ms, ending).events()) bench.take(event);
    }
    return bench;
}

struct StreakCase {
    const char* name;
    std::vector<Ending> endings;
    std::uint32_t failures_in_a_row;
};

class SocketStreaks : public testing::TestWithParam<StreakCase> {};

TEST_P(SocketStreaks, CountFailuresSinceTheLastGoodService) {
    // auto copies the map before the temporary bench goes.
    const auto streaks = ended_in_order(GetParam().endings, "1-1.3").tally().failures_in_a_row;
    // The whole map is compared, so a count of 0 stands for an entry holding 0, not for a missing
    // one.
    const std::map<std::string, std::uint32_t> expected{{"1-1.3", GetParam().failures_in_a_row}};
    EXPECT_EQ(streaks, expected);
}

// In the reset case the count runs 1, 2, 0, 1. In the silent case NoAnswer gives 1, the next three
// leave it alone and EarlyComplete makes it 2.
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

// An empty socket gives no key to count under. A silent ending alone creates no entry either,
// unlike a good one after a failure, which leaves a 0 behind.
TEST(SocketStreak, NoneWhereTheSocketIsUnknownOrNothingSaidOfIt) {
    EXPECT_TRUE(ended_in_order({Ending::NoAnswer}, "").tally().failures_in_a_row.empty());
    EXPECT_TRUE(ended_in_order({Ending::Stopped}, "1-1.3").tally().failures_in_a_row.empty());
}

}  // namespace
}  // namespace faces
