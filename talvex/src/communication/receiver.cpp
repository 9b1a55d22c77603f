/*
 * Cuts a byte stream into frames and checks the CRC of each. push_slice() queues bytes in a ring
 * and check() works them off, while call() feeds one byte past the ring; both drive the same state
 * machine. Its sections are start bytes, header, payload and CRC, with byte_index_ counting inside
 * the current one. At FrameReady it takes no more bytes until clear() is called, so header_ and
 * data_ hold still for the reader. A broken or late frame falls back to Idle, where a new start
 * byte is awaited.
 */
#include "talvex/communication/receiver.hpp"

#include <algorithm>
#include <bit>

#include "talvex/communication/transfer.hpp"

namespace talvex::communication::receiver {
namespace {

// Must be a power of two, since positions in the ring wrap with its size minus 1 as a mask.
constexpr std::size_t initial_capacity = 8 * 1024;
constexpr std::size_t max_payload = 255;

}  // namespace

Receiver::Receiver(clock::Source wall_clock)
    : wall_clock_(std::move(wall_clock)), ring_(initial_capacity) {
    data_.reserve(max_payload);
    frame_started_at_ = wall_clock_();
}

void Receiver::push_slice(std::span<const std::uint8_t> bytes) {
    handed_over_at_ = wall_clock_();
    // Comes before tail is worked out, because grow() changes both the ring's size and head_.
    if (size_ + bytes.size() > ring_.size()) grow(size_ + bytes.size());
    const std::size_t mask = ring_.size() - 1;
    const std::size_t tail = (head_ + size_) & mask;
    // The new bytes may wrap: in a ring of 8192 with head_ 8000 and size_ 100, tail is 8100, so of
    // 200 bytes 92 go to the end and 108 to the front.
    const std::size_t first_run = std::min(bytes.size(), ring_.size() - tail);
    std::copy_n(bytes.begin(), first_run, ring_.begin() + static_cast<std::ptrdiff_t>(tail));
    std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(first_run), bytes.end(), ring_.begin());
    size_ += bytes.size();
}

// Capacity stays a power of two so that wrapping is a mask; queued bytes move to the front.
void Receiver::grow(std::size_t needed) {
    std::vector<std::uint8_t> larger(std::bit_ceil(needed));
    const std::size_t first_run = std::min(size_, ring_.size() - head_);
    std::copy_n(ring_.begin() + static_cast<std::ptrdiff_t>(head_), first_run, larger.begin());
    std::copy_n(ring_.begin(), size_ - first_run,
                larger.begin() + static_cast<std::ptrdiff_t>(first_run));
    ring_ = std::move(larger);
    head_ = 0;
}

ReceiverState Receiver::check() {
    if (state_ == ReceiverState::FrameReady || size_ == 0) return state_;
    // Queued bytes are timed when they were handed over: the time-out is about gaps on the line,
    // and a frame must not be dropped because the host was slow to work through its own queue.
    const clock::Nanos now = handed_over_at_;
    const std::size_t mask = ring_.size() - 1;
    // Stops at a finished frame and leaves the bytes after it queued for the check() that follows
    // clear().
    while (size_ > 0 && state_ != ReceiverState::FrameReady) {
        if (in_payload(now)) {
            take_payload_run();
            continue;
        }
        const std::uint8_t byte = ring_[head_];
        head_ = (head_ + 1) & mask;
        --size_;
        step(byte, now);
    }
    return state_;
}

// Payload bytes need no decision each: with one time reading per batch, taking a whole run at
// once is the byte-by-byte machine, only faster.
inline bool Receiver::in_payload(clock::Nanos now) const {
    return state_ == ReceiverState::InFrame && section_ == ReceiverSection::PayloadBytes &&
           !timed_out(now);
}

void Receiver::take_payload_run() {
    // The first run of a payload starts its count here, as step() does for the other sections; a
    // later run carries on from byte_index_.
    if (previous_section_ != ReceiverSection::PayloadBytes) {
        previous_section_ = ReceiverSection::PayloadBytes;
        byte_index_ = 0;
    }
    const std::size_t run =
        std::min({std::size_t{header_.length} - byte_index_, size_, ring_.size() - head_});
    const auto first = ring_.begin() + static_cast<std::ptrdiff_t>(head_);
    data_.insert(data_.end(), first, first + static_cast<std::ptrdiff_t>(run));
    std::uint16_t crc = crc_calculated_;
    for (auto byte = first; byte != first + static_cast<std::ptrdiff_t>(run); ++byte) {
        crc = transfer::crc16_step(crc, *byte);
    }
    crc_calculated_ = crc;
    head_ = (head_ + run) & (ring_.size() - 1);
    size_ -= run;
    byte_index_ += static_cast<std::uint32_t>(run);
    if (byte_index_ == header_.length) section_ = ReceiverSection::CrcBytes;
}

ReceiverState Receiver::call(std::uint8_t byte) {
    if (state_ == ReceiverState::FrameReady) return state_;
    return step(byte, wall_clock_());
}

// Resetting the state is enough, since step() rewinds section and index when it finds Idle. Queued
// bytes stay.
void Receiver::clear() { state_ = ReceiverState::Idle; }

// Counts from the first start byte, not from the last byte received. Elapsed whole milliseconds
// equal to the limit are still in time.
inline bool Receiver::timed_out(clock::Nanos now) const {
    // A wall clock that went back gives no time-out for this byte.
    return now >= frame_started_at_ &&
           clock::whole_millis(now - frame_started_at_) > frame_timeout_ms;
}

inline ReceiverState Receiver::step(std::uint8_t byte, clock::Nanos now) {
    if (state_ == ReceiverState::FrameReady) return state_;
    // A late byte is not thrown away: the old frame is dropped and this byte is tried as the first
    // start byte of a new one.
    if (state_ == ReceiverState::InFrame && timed_out(now)) {
        section_ = ReceiverSection::StartBytes;
        state_ = ReceiverState::Idle;
        byte_index_ = 0;
    }
    if (state_ == ReceiverState::Idle) {
        byte_index_ = 0;
        section_ = ReceiverSection::StartBytes;
    }
    // take() only names the next section. The count restarts here when the next byte arrives,
    // which also undoes the ++byte_index_ that followed the switch.
    if (section_ != previous_section_) {
        previous_section_ = section_;
        byte_index_ = 0;
    }
    take(byte, now);
    if (state_ == ReceiverState::Broken) {
        state_ = ReceiverState::Idle;
    } else if (state_ == ReceiverState::InFrame) {
        ++byte_index_;
    }
    return state_;
}

inline void Receiver::take(std::uint8_t byte, clock::Nanos now) {
    using transfer::crc16_step;
    const auto break_frame = [this] { state_ = ReceiverState::Broken; };
    switch (section_) {
        case ReceiverSection::StartBytes:
            if (byte_index_ == 0 && byte == transfer::start_byte_1) {
                frame_started_at_ = now;
                state_ = ReceiverState::InFrame;
            } else if (byte_index_ == 1 && byte == transfer::start_byte_2) {
                section_ = ReceiverSection::HeaderBytes;
            } else {
                break_frame();
            }
            return;
        case ReceiverSection::HeaderBytes:
            take_header_byte(byte);
            return;
        case ReceiverSection::PayloadBytes:
            // Reached through call(), since check() takes payload in runs; both ways must update
            // data_, the CRC and the section alike.
            data_.push_back(byte);
            crc_calculated_ = crc16_step(crc_calculated_, byte);
            if (byte_index_ + 1 == header_.length) section_ = ReceiverSection::CrcBytes;
            return;
        case ReceiverSection::CrcBytes:
            if (byte_index_ == 0) {
                crc_received_ = byte;
            } else if (byte_index_ == 1) {
                // Low byte first: 0x34 and then 0x12 give 0x34 + 0x1200 = 0x1234.
                crc_received_ = static_cast<std::uint16_t>(crc_received_ + (byte << 8));
                state_ = crc_received_ == crc_calculated_ ? ReceiverState::FrameReady
                                                          : ReceiverState::Broken;
            } else {
                break_frame();
            }
            return;
    }
}

void Receiver::take_header_byte(std::uint8_t byte) {
    using transfer::crc16_step;
    switch (byte_index_) {
        case 0:
            header_.data_type = protocol::data_type_from_u8(byte);
            // The CRC starts afresh from 0 at the type byte, which leaves the start bytes out, as
            // add_crc16() does when sending. It takes the byte as received, not the converted
            // type.
            crc_calculated_ = crc16_step(0, byte);
            return;
        case 1:
            header_.length = byte;
            break;
        case 2:
        case 3:
            if (!system::is_device_type_code(byte)) {
                state_ = ReceiverState::Broken;
                return;
            }
            if (byte_index_ == 2) {
                header_.from = static_cast<system::DeviceType>(byte);
            } else {
                header_.to = static_cast<system::DeviceType>(byte);
                data_.clear();
                // With a length of 0 the CRC comes next; the payload section would take the first
                // CRC byte as data.
                section_ =
                    header_.length != 0 ? ReceiverSection::PayloadBytes : ReceiverSection::CrcBytes;
            }
            break;
        default:
            state_ = ReceiverState::Broken;
            return;
    }
    crc_calculated_ = crc16_step(crc_calculated_, byte);
}

}  // namespace talvex::communication::receiver
