#pragma once
// Byte-at-a-time frame receiver: cuts the serial byte stream into frames whose CRC matches.

#include <cstdint>
#include <span>
#include <vector>

#include "talvex/clock.hpp"
#include "talvex/protocol/header.hpp"

namespace talvex::communication::receiver {

enum class ReceiverState : std::uint8_t { Idle = 0, InFrame = 1, FrameReady = 2, Broken = 3 };
enum class ReceiverSection : std::uint8_t {
    StartBytes = 0,
    HeaderBytes = 1,
    PayloadBytes = 2,
    CrcBytes = 3
};

class Receiver {
public:
    // A frame whose bytes span more than this many whole milliseconds is dropped.
    static constexpr std::int64_t frame_timeout_ms = 30;

    explicit Receiver(clock::Source wall_clock = clock::wall_now);

    // Queues bytes and notes the time they were handed over; processes nothing.
    void push_slice(std::span<const std::uint8_t> bytes);
    // Processes queued bytes until a frame is ready or the queue is empty. Bytes count as
    // processed at the time of the latest push_slice (the link pushes, then checks, each poll).
    ReceiverState check();
    // Processes one byte.
    ReceiverState call(std::uint8_t byte);
    // Back to Idle; the last header and payload stay readable.
    void clear();

    const protocol::Header& get_header() const { return header_; }
    const std::vector<std::uint8_t>& get_data() const { return data_; }
    std::size_t queued() const { return size_; }

private:
    void grow(std::size_t needed);
    bool timed_out(clock::Nanos now) const;
    // One byte through the state machine, at wall-clock time `now`.
    ReceiverState step(std::uint8_t byte, clock::Nanos now);
    void take(std::uint8_t byte, clock::Nanos now);
    void take_header_byte(std::uint8_t byte);
    bool in_payload(clock::Nanos now) const;
    void take_payload_run();

    clock::Source wall_clock_;
    // Ring buffer: never drops bytes, grows when full; its size is a power of two.
    std::vector<std::uint8_t> ring_;
    std::size_t head_ = 0;
    std::size_t size_ = 0;

    ReceiverState state_ = ReceiverState::Idle;
    ReceiverSection section_ = ReceiverSection::StartBytes;
    ReceiverSection previous_section_ = ReceiverSection::CrcBytes;
    std::uint32_t byte_index_ = 0;
    protocol::Header header_{};
    std::vector<std::uint8_t> data_;
    std::uint16_t crc_calculated_ = 0;
    std::uint16_t crc_received_ = 0;
    clock::Nanos frame_started_at_{};
    clock::Nanos handed_over_at_{};  // when push_slice last handed bytes over
};

}  // namespace talvex::communication::receiver
