// The link to one device, driven through a real pseudo-terminal with the test as the device.

#include "talvex_sp/drone.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "link_helpers.hpp"
#include "pty_pair.hpp"
#include "talvex/communication/transfer.hpp"

namespace {

using namespace std::chrono_literals;
using talvex::protocol::DataType;
using talvex::protocol::None;
using talvex::system::DeviceType;
using talvex_sp::Drone;
using Bytes = std::vector<std::uint8_t>;

bool is_none(const talvex::protocol::Data& data) { return std::holds_alternative<None>(data); }

// A wall clock that never moves keeps the receiver's 30 ms frame limit out of these tests.
talvex::clock::Source frozen_wall() {
    return [] { return talvex::clock::Nanos{0}; };
}

// `error` is the system's own text for the failure, as describe() gives it.
struct OpenFailure {
    const char* name;
    const char* path;
    talvex_sp::LinkFailureKind kind;
    const char* error;
};

class DroneOpenFailure : public testing::TestWithParam<OpenFailure> {};

// A failed open does not throw: the Drone exists, keeps the reason, and answers each later call
// with nothing or false. Callers can therefore use it without asking is_connected() first.
TEST_P(DroneOpenFailure, KeepsTheErrorAndNeverSendsOrReceives) {
    Drone drone(GetParam().path);
    EXPECT_FALSE(drone.is_connected());
    ASSERT_NE(drone.open_failure(), nullptr);
    EXPECT_EQ(drone.open_failure()->kind, GetParam().kind);
    EXPECT_EQ(talvex_sp::describe(*drone.open_failure()), GetParam().error);
    EXPECT_TRUE(is_none(drone.check()));
    EXPECT_FALSE(drone.send(sp_test::update_location_frame(1)));
    EXPECT_FALSE(drone.request(DeviceType::Drone, DataType::Information));
}

// Each path fails in its own way. The first does not exist; /dev/null opens but refuses terminal
// settings; a folder cannot be opened for writing. Only the first counts as Missing, the others as
// Io.
INSTANTIATE_TEST_SUITE_P(
    Paths, DroneOpenFailure,
    testing::Values(OpenFailure{"missing_port", "/dev/velkar-no-such-port",
                                talvex_sp::LinkFailureKind::Missing, "No such file or directory"},
                    OpenFailure{"not_a_terminal", "/dev/null", talvex_sp::LinkFailureKind::Io,
                                "Inappropriate ioctl for device"},
                    OpenFailure{"folder", "/", talvex_sp::LinkFailureKind::Io, "Is a directory"}),
    [](const auto& info) { return std::string(info.param.name); });

// `frame` is the full expected byte sequence, written out by hand rather than built with the
// library, so a change in the library's framing shows up here.
struct RequestCase {
    DeviceType target;
    DataType wanted;
    Bytes frame;
};

class DroneRequest : public testing::TestWithParam<RequestCase> {};

TEST_P(DroneRequest, WritesExactlyTheNineBytesOfTheFrame) {
    sp_test::PtyPair pty;
    Drone drone(pty.device_path());
    ASSERT_TRUE(drone.is_connected());
    EXPECT_EQ(drone.open_failure(), nullptr);

    ASSERT_TRUE(drone.request(GetParam().target, GetParam().wanted));
    EXPECT_EQ(pty.receive_from_link(9), GetParam().frame);
}

// The test names come from `wanted` alone, so each row needs a different data type; googletest
// refuses duplicate names.
INSTANTIATE_TEST_SUITE_P(
    Frames, DroneRequest,
    testing::Values(RequestCase{DeviceType::Drone,
                                DataType::Information,
                                {0x0A, 0x55, 0x04, 0x01, 0x70, 0x10, 0x07, 0x2E, 0x54}},
                    RequestCase{DeviceType::Controller,
                                DataType::UpdateLocation,
                                {0x0A, 0x55, 0x04, 0x01, 0x70, 0x20, 0x09, 0x75, 0xB0}},
                    RequestCase{DeviceType::Tester,
                                DataType::Update,
                                {0x0A, 0x55, 0x04, 0x01, 0x70, 0xA0, 0x08, 0xCC, 0xBB}}),
    [](const auto& info) { return talvex::protocol::to_string(info.param.wanted); });

TEST(Drone, SendWritesTheFrameUnchanged) {
    sp_test::PtyPair pty;
    Drone drone(pty.device_path());
    // 0x0A0D holds a line feed and a carriage return, which a terminal not in raw mode may turn
    // into one another.
    const auto frame = sp_test::update_location_frame(0x0A0D);  // bytes a tty might translate
    ASSERT_TRUE(drone.send(frame));
    EXPECT_EQ(pty.receive_from_link(frame.size()), frame);
}

// The parameter is how many bytes of the frame are sent before the pause.
class DroneSplitFrame : public testing::TestWithParam<std::size_t> {};

TEST_P(DroneSplitFrame, GivesTheMessageOnlyWhenTheLastPartIsRead) {
    sp_test::PtyPair pty;
    Drone drone(pty.device_path(), talvex::clock::steady_now, frozen_wall());
    const auto frame = sp_test::update_location_frame(300);
    const auto cut = frame.begin() + static_cast<std::ptrdiff_t>(GetParam());

    pty.send_to_link(Bytes(frame.begin(), cut));
    // Without this wait the empty polls below could pass merely because the bytes had not arrived
    // yet.
    ASSERT_TRUE(pty.wait_until_waiting_for_link(GetParam()));
    // These polls take the first part off the line, so the link has to keep it until the rest
    // comes.
    for (int poll = 0; poll < 20; ++poll) EXPECT_TRUE(is_none(drone.check()));

    pty.send_to_link(Bytes(cut, frame.end()));
    EXPECT_EQ(sp_test::block_asked_for(sp_test::poll_for_message(drone)), 300);
}

// Each value must stay below the frame's length, or the second part would be empty or start past
// its end.
INSTANTIATE_TEST_SUITE_P(CutAfter, DroneSplitFrame, testing::Values(1, 2, 6, 8, 9),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             return std::to_string(info.param) + "_bytes";
                         });

// The first check() reads both frames but returns one message. The second must come from what is
// already held, and the third finds nothing. The checks run without any waiting between them, so a
// link that only looked at its held bytes after a new read would fail.
TEST(Drone, TwoFramesInOneReadComeOutOnePerPollEvenWhenTheLineGoesQuiet) {
    sp_test::PtyPair pty;
    Drone drone(pty.device_path(), talvex::clock::steady_now, frozen_wall());
    auto both = sp_test::update_location_frame(5);
    const auto second = sp_test::update_location_frame(6);
    both.insert(both.end(), second.begin(), second.end());

    pty.send_to_link(both);
    ASSERT_TRUE(pty.wait_until_waiting_for_link(both.size()));
    EXPECT_EQ(sp_test::block_asked_for(drone.check()), 5);
    // Nothing more arrives: the second frame must not wait for the device to speak again.
    EXPECT_EQ(sp_test::block_asked_for(drone.check()), 6);
    EXPECT_TRUE(is_none(drone.check()));
}

// The noise fills exactly one read buffer, so the frame starts with the first byte of the second
// read. The first check() must give nothing and the second block 42; a link that read until the
// line was empty would return 42 at once.
TEST(Drone, ReadsAtMostItsBufferPerPoll) {
    sp_test::PtyPair pty;
    Drone drone(pty.device_path(), talvex::clock::steady_now, frozen_wall());
    Bytes waiting(Drone::read_buffer_size, 0xEE);  // noise the receiver skips
    const auto frame = sp_test::update_location_frame(42);
    waiting.insert(waiting.end(), frame.begin(), frame.end());

    pty.send_to_link(waiting);
    ASSERT_TRUE(pty.wait_until_waiting_for_link(waiting.size()));
    EXPECT_TRUE(is_none(drone.check()));
    EXPECT_EQ(sp_test::block_asked_for(drone.check()), 42);
}

// The frame itself is well formed, so it passes the receiver and is refused only when its payload
// is interpreted. The caller must see that as a message, not as silence.
TEST(Drone, AFrameTheDispatcherRejectsComesOutAsAnErrorMessage) {
    sp_test::PtyPair pty;
    Drone drone(pty.device_path(), talvex::clock::steady_now, frozen_wall());
    const Bytes three_bytes{1, 2, 3};  // UpdateLocation takes exactly two
    pty.send_to_link(talvex::communication::transfer::transfer(
        DataType::UpdateLocation, DeviceType::Drone, DeviceType::Host, three_bytes));

    const auto data = sp_test::poll_for_message(drone);
    ASSERT_TRUE(std::holds_alternative<talvex::protocol::ErrorMessage>(data));
}

// The port cannot be opened, so no write ever succeeds and the count runs from construction. Parts
// of a millisecond are cut off: 1,500,999,999 ns gives 1500. The failed request does not restart
// it, so two seconds later it reads 3500.
TEST(Drone, TimeSinceLastTransferCountsFromCreationWhenNothingWasSent) {
    sp_test::FakeClock clock;
    Drone drone("/dev/velkar-no-such-port", clock.source());
    EXPECT_EQ(drone.get_time_passed_from_last_transfer(), 0u);
    clock.advance(1'500'999'999ns);
    EXPECT_EQ(drone.get_time_passed_from_last_transfer(), 1500u);
    EXPECT_FALSE(drone.request(DeviceType::Drone, DataType::Information));
    clock.advance(2s);
    EXPECT_EQ(drone.get_time_passed_from_last_transfer(), 3500u);
    // An injected clock that steps back must not wrap to an enormous unsigned value.
    clock.advance(-10s);
    EXPECT_EQ(drone.get_time_passed_from_last_transfer(), 0u);
}

// The successful request at 700 ms sets the count to 0, and 2001 ms later it reads 2001. The send
// after the hang-up fails and leaves it running, so one more millisecond gives 2002 rather than 1.
TEST(Drone, TimeSinceLastTransferRestartsOnlyOnASuccessfulWrite) {
    sp_test::PtyPair pty;
    sp_test::FakeClock clock;
    Drone drone(pty.device_path(), clock.source());
    clock.advance(700ms);
    ASSERT_TRUE(drone.request(DeviceType::Drone, DataType::Information));
    EXPECT_EQ(drone.get_time_passed_from_last_transfer(), 0u);
    clock.advance(2001ms);
    EXPECT_EQ(drone.get_time_passed_from_last_transfer(), 2001u);

    pty.hang_up();
    EXPECT_FALSE(drone.send(sp_test::update_location_frame(1)));
    clock.advance(1ms);
    EXPECT_EQ(drone.get_time_passed_from_last_transfer(), 2002u);
}

// is_connected() tells whether the port was opened, not whether a device is still there. After a
// hang-up only a failed send or request shows the loss, since check() gives the same empty answer
// as a quiet line.
TEST(Drone, UnpluggedDeviceLeavesTheLinkConnectedButSilent) {
    sp_test::PtyPair pty;
    Drone drone(pty.device_path());
    pty.hang_up();
    EXPECT_TRUE(drone.is_connected());
    for (int poll = 0; poll < 5; ++poll) EXPECT_TRUE(is_none(drone.check()));
    EXPECT_FALSE(drone.request(DeviceType::Drone, DataType::Information));
}

}  // namespace
