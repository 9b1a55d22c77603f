/*
 * Feeds byte streams to a Receiver under a clock moved by hand and compares the frames that come
 * out. The good frames come from transfer::transfer, so sender and receiver are tested against
 * each other; damaged ones are cut, joined or altered from those. The table cases are timed chunks
 * run through receive(), which pushes, then checks and clears until no frame is ready. The later
 * tests drive the receiver step by step, for the hold on a ready frame, single-byte calls and a
 * queue that grows.
 */
#include "talvex/communication/receiver.hpp"

#include <gtest/gtest.h>

#include "case_name.hpp"
#include "fake_clock.hpp"
#include "talvex/communication/transfer.hpp"

namespace talvex::communication::receiver {
namespace {

using Bytes = std::vector<std::uint8_t>;
using protocol::DataType;
using system::DeviceType;

Bytes frame(DataType type, Bytes payload, DeviceType to = DeviceType::Drone) {
    return transfer::transfer(type, DeviceType::Host, to, payload);
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Here and in tail, the number must not exceed the size, as nothing checks the iterators. Calling
// both with the same number splits a frame without losing or repeating a byte.
Bytes head(const Bytes& bytes, std::size_t count) {
    return Bytes(bytes.begin(), bytes.begin() + count);
}
Bytes tail(const Bytes& bytes, std::size_t from) {
    return Bytes(bytes.begin() + from, bytes.end());
}

struct Accepted {
    protocol::Header header;
    Bytes data;
    friend bool operator==(const Accepted&, const Accepted&) = default;
};

void PrintTo(const Accepted& frame, std::ostream* out) {
    *out << protocol::to_string(frame.header.data_type) << " length " << int{frame.header.length}
         << " payload size " << frame.data.size();
}

// Bytes that arrive after the clock has moved on by `after_ms`.
struct Chunk {
    // Counted from the previous chunk, not from the start; a negative value turns the clock back.
    std::int64_t after_ms;
    Bytes bytes;
};

// Feeds the chunks as the serial link does: push, then take every frame that is ready.
std::vector<Accepted> receive(const std::vector<Chunk>& chunks) {
    testing_support::FakeClock clock;
    Receiver receiver(clock.source());
    std::vector<Accepted> accepted;
    for (const Chunk& chunk : chunks) {
        clock.advance(std::chrono::milliseconds(chunk.after_ms));
        receiver.push_slice(chunk.bytes);
        // One chunk may complete several frames, and each has to be cleared before check() goes on
        // to the next. Header and data are read after clear(), which leaves them in place.
        while (receiver.check() == ReceiverState::FrameReady) {
            receiver.clear();
            accepted.push_back({receiver.get_header(), receiver.get_data()});
        }
        // Holds after a partial frame too: its bytes have left the queue and belong to the frame
        // being built.
        EXPECT_EQ(receiver.queued(), 0u);
    }
    return accepted;
}

// Host and Drone match the addresses that frame() puts in by default. The length is cast to one
// byte, so a payload must stay within 255 bytes.
Accepted accepted(DataType type, Bytes payload) {
    return {{type, static_cast<std::uint8_t>(payload.size()), DeviceType::Host, DeviceType::Drone},
            payload};
}

const Bytes info_request = frame(DataType::Request, {0x07});
const Bytes location = frame(DataType::UpdateLocation, {0x0C, 0x00});
const Bytes ping = frame(DataType::Ping, {});

// Takes the frame by value, so the shared frames above stay intact. In a request with one payload
// byte, offset 4 is the from byte, 5 the to byte, 6 the payload, and 8 lies in the CRC.
Bytes with_byte(Bytes bytes, std::size_t offset, std::uint8_t value) {
    bytes[offset] = value;
    return bytes;
}

struct StreamCase {
    const char* name;
    std::vector<Chunk> chunks;
    std::vector<Accepted> expected;
};

void PrintTo(const StreamCase& c, std::ostream* out) { *out << c.name; }

class ReceiverStreams : public testing::TestWithParam<StreamCase> {};

TEST_P(ReceiverStreams, AcceptsExactlyTheGoodFrames) {
    EXPECT_EQ(receive(GetParam().chunks), GetParam().expected) << GetParam().name;
}

const Accepted request_accepted = accepted(DataType::Request, {0x07});
const Accepted location_accepted = accepted(DataType::UpdateLocation, {0x0C, 0x00});

INSTANTIATE_TEST_SUITE_P(
    Framing, ReceiverStreams,
    testing::Values(StreamCase{"one frame", {{0, info_request}}, {request_accepted}},
                    StreamCase{"two frames in one chunk",
                               {{0, join({info_request, location})}},
                               {request_accepted, location_accepted}},
                    StreamCase{"empty payload, CRC right after the to byte",
                               {{0, ping}},
                               {accepted(DataType::Ping, {})}},
                    StreamCase{"start bytes inside the payload",
                               {{0, frame(DataType::Update, {0x0A, 0x55, 0x0A})}},
                               {accepted(DataType::Update, {0x0A, 0x55, 0x0A})}},
                    StreamCase{"longest payload",
                               {{0, frame(DataType::Update, Bytes(255, 0x0A))}},
                               {accepted(DataType::Update, Bytes(255, 0x0A))}},
                    StreamCase{"data type outside the catalogue arrives as None",
                               {{0, frame(static_cast<DataType>(0x18), {0x01})}},
                               {accepted(DataType::None, {0x01})}},
                    StreamCase{"one byte at a time",
                               [] {
                                   std::vector<Chunk> chunks;
                                   for (std::uint8_t byte : location) chunks.push_back({1, {byte}});
                                   return chunks;
                               }(),
                               {location_accepted}}),
    talvex::testing_support::CaseName());

// A good frame ends each stream to show that the receiver recovers. After 0A, a second 0A fails as
// the expected 55 and is not tried again as a new start, so the 55 behind it finds the machine
// idle. In the truncated case five bytes of location are in, so the request's own 0A is read as
// the to byte and fails, and the rest of the request is skipped.
INSTANTIATE_TEST_SUITE_P(
    Resynchronisation, ReceiverStreams,
    testing::Values(StreamCase{"noise before a frame",
                               {{0, join({{0x00, 0x55, 0xFF, 0x0A, 0x00}, info_request})}},
                               {request_accepted}},
                    StreamCase{"0A 0A 55 loses the frame: the second 0A is consumed by the break",
                               {{0, join({{0x0A}, info_request, location})}},
                               {location_accepted}},
                    StreamCase{"from byte 0x11 drops the frame",
                               {{0, join({with_byte(info_request, 4, 0x11), location})}},
                               {location_accepted}},
                    StreamCase{"to byte 0x11 drops the frame",
                               {{0, join({with_byte(info_request, 5, 0x11), location})}},
                               {location_accepted}},
                    StreamCase{"wrong CRC drops the frame",
                               {{0, join({with_byte(info_request, 8, 0x55), location})}},
                               {location_accepted}},
                    StreamCase{"truncated frame breaks on the next start byte, losing both",
                               {{0, join({head(location, 5), info_request, location})}},
                               {location_accepted}}),
    talvex::testing_support::CaseName());

// The limit includes 30 ms: at 31 the frame is dropped. The case with three chunks has gaps of 20
// and 11 ms, both short, yet ends 31 ms after the start byte and is lost as well. With -5000 the
// elapsed time is negative and stays under the limit.
INSTANTIATE_TEST_SUITE_P(
    TimeOut, ReceiverStreams,
    testing::Values(
        StreamCase{"second chunk 30 ms after the start byte",
                   {{0, head(location, 4)}, {30, tail(location, 4)}},
                   {location_accepted}},
        StreamCase{"second chunk 31 ms after the start byte",
                   {{0, head(location, 4)}, {31, tail(location, 4)}},
                   {}},
        StreamCase{"after a time-out the rest is scanned for a new start byte",
                   {{0, head(location, 4)}, {31, join({tail(location, 4), info_request})}},
                   {request_accepted}},
        StreamCase{"the time-out counts from the start byte, not the last byte",
                   {{0, head(location, 3)}, {20, {location[3]}}, {11, tail(location, 4)}},
                   {}},
        StreamCase{"a wall clock that goes back gives no time-out",
                   {{0, head(location, 4)}, {-5000, tail(location, 4)}},
                   {location_accepted}}),
    talvex::testing_support::CaseName());

TEST(Receiver, ReadyFrameHoldsUntilCleared) {
    testing_support::FakeClock clock;
    Receiver receiver(clock.source());
    EXPECT_EQ(receiver.check(), ReceiverState::Idle);  // empty buffer

    receiver.push_slice(join({info_request, location}));
    ASSERT_EQ(receiver.check(), ReceiverState::FrameReady);
    EXPECT_EQ(receiver.queued(), location.size());
    // While a frame is ready, check() repeats its answer and takes nothing from the queue, and the
    // byte given to call() changes neither the queue nor the frame's data.
    EXPECT_EQ(receiver.check(), ReceiverState::FrameReady);
    EXPECT_EQ(receiver.call(0x0A), ReceiverState::FrameReady);
    EXPECT_EQ(receiver.queued(), location.size());
    EXPECT_EQ(receiver.get_data(), Bytes{0x07});

    receiver.clear();
    EXPECT_EQ(receiver.get_data(), Bytes{0x07});  // still readable after clear
    EXPECT_EQ(receiver.check(), ReceiverState::FrameReady);
    EXPECT_EQ(receiver.get_data(), (Bytes{0x0C, 0x00}));
}

// A frame's start byte that waited behind a ready frame is timed from when it was handed over:
// the time-out measures the gap on the line, not how long the host took to come back.
TEST(Receiver, QueuedStartByteIsTimedFromItsHandOver) {
    for (const auto& [rest_after_ms, accepted_frames] :
         std::vector<std::pair<std::int64_t, std::size_t>>{{30, 2}, {31, 1}}) {
        testing_support::FakeClock clock;
        Receiver receiver(clock.source());
        receiver.push_slice(join({info_request, head(location, 4)}));
        std::size_t frames = 0;
        // The steps add up to the value in the pair: 20 and 10 make 30, and both frames arrive; 20
        // and 11 make 31, and location times out, leaving only the request.
        for (std::int64_t ms : {std::int64_t{20}, rest_after_ms - 20}) {
            while (receiver.check() == ReceiverState::FrameReady) {
                receiver.clear();
                ++frames;
            }
            clock.advance(std::chrono::milliseconds(ms));
        }
        receiver.push_slice(tail(location, 4));
        while (receiver.check() == ReceiverState::FrameReady) {
            receiver.clear();
            ++frames;
        }
        EXPECT_EQ(frames, accepted_frames) << rest_after_ms;
    }
}

TEST(Receiver, CallReportsEachStateOfTheMachine) {
    testing_support::FakeClock clock;
    Receiver receiver(clock.source());
    EXPECT_EQ(receiver.call(0x55), ReceiverState::Idle);
    // Stops one short of the end, as the last byte of the CRC is what turns InFrame into
    // FrameReady.
    for (std::size_t i = 0; i + 1 < ping.size(); ++i) {
        EXPECT_EQ(receiver.call(ping[i]), ReceiverState::InFrame) << i;
    }
    EXPECT_EQ(receiver.call(ping.back()), ReceiverState::FrameReady);
    EXPECT_EQ(receiver.get_header(), accepted(DataType::Ping, {}).header);
}

// Far more than the starting room, pushed before anything is processed: nothing may be lost.
TEST(Receiver, GrowsInsteadOfDroppingBytes) {
    // This clock is never advanced, so no frame can time out however long the loops take.
    testing_support::FakeClock clock;
    Receiver receiver(clock.source());
    const Bytes big = frame(DataType::Update, Bytes(200, 0xA5));
    std::size_t pushed = 0;
    for (int i = 0; i < 500; ++i) {
        receiver.push_slice(big);
        pushed += big.size();
        if (i % 7 == 0) {  // take one frame now and then so the ring wraps before it grows
            ASSERT_EQ(receiver.check(), ReceiverState::FrameReady);
            receiver.clear();
            pushed -= big.size();
        }
    }
    // Of 500 frames pushed, 72 were taken out (i = 0, 7 and so on up to 497), so 428 should be
    // waiting.
    EXPECT_EQ(receiver.queued(), pushed);
    std::size_t frames = 0;
    // Growing must keep the bytes in order across the wrap: a misplaced one would spoil a frame or
    // its payload, and the total below would fall short.
    while (receiver.check() == ReceiverState::FrameReady) {
        receiver.clear();
        ASSERT_EQ(receiver.get_data(), Bytes(200, 0xA5));
        ++frames;
    }
    EXPECT_EQ(frames * big.size(), pushed);
}

}  // namespace
}  // namespace talvex::communication::receiver
