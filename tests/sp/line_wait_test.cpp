// How the link sleeps: until the device speaks, goes, its service is cut, or the caller's
// deadline; and how a second program is kept off a port in use. Real pseudo-terminals play the
// device.

#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <thread>
#include <variant>
#include <vector>

#include "link_helpers.hpp"
#include "pty_pair.hpp"
#include "talvex/unique_fd.hpp"
#include "talvex_sp/drone.hpp"

namespace {

using namespace std::chrono_literals;
using talvex::protocol::DataType;
using talvex::protocol::None;
using talvex::system::DeviceType;
using talvex_sp::Drone;
using Clock = std::chrono::steady_clock;

// How long one wait took, the deadline being `limit` away on the link's clock.
std::chrono::milliseconds timed_wait(Drone& drone, talvex::clock::Nanos limit) {
    const auto start = Clock::now();
    drone.wait(talvex::clock::steady_now() + limit);
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

enum class Wakes { OnBytes, OnHangUp, OnCut };

// An eventfd raised for good, as the engine raises a service's cut.
void raise(const talvex::UniqueFd& cut) {
    const std::uint64_t one = 1;
    ASSERT_EQ(::write(cut.get(), &one, sizeof one), 8);
}

struct WakeCase {
    const char* name;
    friend void PrintTo(const WakeCase& row, std::ostream* out) { *out << row.name; }
    Wakes cause;
    bool gone;
    // The line was read empty before the wait, as a service does after each frame: the wait
    // then sleeps on what arrives, and must still see all three.
    bool read_empty_first = false;
};

class LinkWait : public testing::TestWithParam<WakeCase> {};

TEST_P(LinkWait, EndsAsSoonAsTheLineHasNewsLongBeforeTheDeadline) {
    sp_test::PtyPair pty;
    const talvex::UniqueFd cut(::eventfd(0, EFD_CLOEXEC));
    Drone drone(pty.device_path(), talvex::clock::steady_now, talvex::clock::wall_now,
                talvex_sp::CutSignal{cut.get()});
    if (GetParam().read_empty_first) {
        ASSERT_TRUE(std::holds_alternative<None>(drone.check()));
    }
    std::thread device([&pty, &cut] {
        std::this_thread::sleep_for(50ms);
        if (GetParam().cause == Wakes::OnBytes) {
            pty.send_to_link(sp_test::update_location_frame(7));
        } else if (GetParam().cause == Wakes::OnHangUp) {
            pty.hang_up();
        } else {
            raise(cut);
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

INSTANTIATE_TEST_SUITE_P(
    Causes, LinkWait,
    testing::Values(WakeCase{"BytesArrive", Wakes::OnBytes, false},
                    WakeCase{"DeviceHangsUp", Wakes::OnHangUp, true},
                    WakeCase{"ServiceIsCut", Wakes::OnCut, true},
                    WakeCase{"BytesArriveAfterAnEmptyRead", Wakes::OnBytes, false, true},
                    WakeCase{"DeviceHangsUpAfterAnEmptyRead", Wakes::OnHangUp, true, true},
                    WakeCase{"ServiceIsCutAfterAnEmptyRead", Wakes::OnCut, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LinkWait, AQuietLineSleepsUntilTheDeadline) {
    sp_test::PtyPair pty;
    Drone drone(pty.device_path());
    EXPECT_GE(timed_wait(drone, 60ms), 59ms);
    EXPECT_TRUE(std::holds_alternative<None>(drone.check()));
    EXPECT_GE(timed_wait(drone, 60ms), 59ms);
    EXPECT_FALSE(drone.gone());
}

// Bytes left on the line by a read that filled the buffer arrived before the wait that told of
// them: a wait that slept on new arrivals only would leave them there until the device spoke
// again.
TEST(LinkWait, BytesLeftByAFullReadEndTheWaitAtOnce) {
    sp_test::PtyPair pty;
    Drone drone(pty.device_path());
    std::vector<std::uint8_t> waiting(Drone::read_buffer_size, 0xEE);  // noise the receiver skips
    const auto frame = sp_test::update_location_frame(42);
    waiting.insert(waiting.end(), frame.begin(), frame.end());
    pty.send_to_link(waiting);
    ASSERT_TRUE(pty.wait_until_waiting_for_link(waiting.size()));

    EXPECT_LT(timed_wait(drone, 20s), 10s);
    ASSERT_TRUE(std::holds_alternative<None>(drone.check()));
    EXPECT_LT(timed_wait(drone, 20s), 10s);
    EXPECT_EQ(sp_test::block_asked_for(drone.check()), 42);
}

// A port that never opened sleeps to its deadline, unless its service is cut meanwhile.
TEST(LinkWait, AnUnopenedPortWakesOnTheCut) {
    const talvex::UniqueFd cut(::eventfd(0, EFD_CLOEXEC));
    Drone drone("/dev/velkar-no-such-port", talvex::clock::steady_now, talvex::clock::wall_now,
                talvex_sp::CutSignal{cut.get()});
    ASSERT_FALSE(drone.is_connected());
    EXPECT_FALSE(drone.gone());
    std::thread stopper([&cut] {
        std::this_thread::sleep_for(50ms);
        raise(cut);
    });
    EXPECT_LT(timed_wait(drone, 20s), 10s);
    stopper.join();
    EXPECT_TRUE(drone.gone());
}

// A link made once its service was cut writes nothing at all.
TEST(LinkWait, ALinkMadeAfterTheCutIsGoneAtOnce) {
    sp_test::PtyPair pty;
    const talvex::UniqueFd cut(::eventfd(0, EFD_CLOEXEC));
    raise(cut);
    Drone drone(pty.device_path(), talvex::clock::steady_now, talvex::clock::wall_now,
                talvex_sp::CutSignal{cut.get()});
    EXPECT_TRUE(drone.gone());
    EXPECT_FALSE(drone.request(DeviceType::Drone, DataType::Information));
    EXPECT_LT(timed_wait(drone, 20s), 10s);
}

// The exclusive-open flag does not bind root; the lock does, whoever runs the second updater.
TEST(PortLock, APortInUseByAnotherUpdaterCannotBeOpened) {
    sp_test::PtyPair pty;
    Drone first(pty.device_path());
    ASSERT_TRUE(first.is_connected());
    Drone second(pty.device_path());
    EXPECT_FALSE(second.is_connected());
    ASSERT_NE(second.open_failure(), nullptr);
    EXPECT_EQ(second.open_failure()->kind, talvex_sp::LinkFailureKind::Busy);
    EXPECT_EQ(talvex_sp::describe(*second.open_failure()), "Port in use by another program");
    EXPECT_EQ(first.open_failure(), nullptr);
}

TEST(PortLock, IsGivenBackWhenTheLinkIsReleased) {
    sp_test::PtyPair pty;
    { Drone first(pty.device_path()); }
    Drone again(pty.device_path());
    EXPECT_TRUE(again.is_connected());
}

}  // namespace
