// How the link sleeps: until the device speaks, goes, or the caller's deadline; and how a second
// program is kept off a port in use. Real pseudo-terminals play the device.

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <thread>

#include "link_helpers.hpp"
#include "pty_pair.hpp"
#include "talvex_sp/drone.hpp"

namespace {

using namespace std::chrono_literals;
using talvex::protocol::DataType;
using talvex::system::DeviceType;
using talvex_sp::Drone;
using Clock = std::chrono::steady_clock;

// How long one wait took, the deadline being `limit` away on the link's clock.
std::chrono::milliseconds timed_wait(Drone& drone, talvex::clock::Nanos limit) {
    const auto start = Clock::now();
    drone.wait(talvex::clock::steady_now() + limit);
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

enum class Wakes { OnBytes, OnHangUp };

struct WakeCase {
    const char* name;
    friend void PrintTo(const WakeCase& row, std::ostream* out) { *out << row.name; }
    Wakes cause;
    bool gone;
};

class LinkWait : public testing::TestWithParam<WakeCase> {};

TEST_P(LinkWait, EndsAsSoonAsTheLineHasNewsLongBeforeTheDeadline) {
    sp_test::PtyPair pty;
    Drone drone(pty.device_path());
    std::thread device([&pty] {
        std::this_thread::sleep_for(50ms);
        if (GetParam().cause == Wakes::OnBytes) {
            pty.send_to_link(sp_test::update_location_frame(7));
        } else {
            pty.hang_up();
        }
    });
    const auto waited = timed_wait(drone, 20s);
    device.join();
    EXPECT_LT(waited, 10s);
    EXPECT_EQ(drone.gone(), GetParam().gone);
    if (GetParam().gone) {
        // A port whose device has gone is not written to again, and the next wait is no wait.
        EXPECT_FALSE(drone.request(DeviceType::Drone, DataType::Information));
        EXPECT_LT(timed_wait(drone, 20s), 10s);
    } else {
        EXPECT_EQ(sp_test::block_asked_for(drone.check()), 7);
    }
}

INSTANTIATE_TEST_SUITE_P(Causes, LinkWait,
                         testing::Values(WakeCase{"BytesArrive", Wakes::OnBytes, false},
                                         WakeCase{"DeviceHangsUp", Wakes::OnHangUp, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LinkWait, AQuietLineSleepsUntilTheDeadline) {
    sp_test::PtyPair pty;
    Drone drone(pty.device_path());
    EXPECT_GE(timed_wait(drone, 60ms), 59ms);
    EXPECT_FALSE(drone.gone());
}

// The exclusive-open flag does not bind root; the lock does, whoever runs the second updater.
TEST(PortLock, APortInUseByAnotherUpdaterCannotBeOpened) {
    sp_test::PtyPair pty;
    Drone first(pty.device_path());
    ASSERT_TRUE(first.is_connected());
    Drone second(pty.device_path());
    EXPECT_FALSE(second.is_connected());
    ASSERT_NE(second.open_error(), nullptr);
}

TEST(PortLock, IsGivenBackWhenTheLinkIsReleased) {
    sp_test::PtyPair pty;
    { Drone first(pty.device_path()); }
    Drone again(pty.device_path());
    EXPECT_TRUE(again.is_connected());
}

}  // namespace
