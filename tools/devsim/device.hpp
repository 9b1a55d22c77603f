#pragma once
// The device itself, free of any I/O: answers the messages addressed to it with frames, keeps
// the blocks it receives and decides which block to ask for next.

#include <cstdint>
#include <optional>
#include <vector>

#include "ask_plan.hpp"
#include "event_log.hpp"
#include "mode_schedule.hpp"
#include "received_image.hpp"
#include "talvex/protocol/data.hpp"
#include "talvex/protocol/header.hpp"
#include "talvex/system.hpp"

namespace devsim {

struct Identity {
    std::uint32_t model_number = 0;  // raw, so that codes outside the catalogue can be played
    talvex::system::Version version{};
    std::uint16_t year = 2021;
    std::uint8_t month = 1;
    std::uint8_t day = 1;

    // Byte 1 of the model number: the address the device answers to.
    std::uint8_t device_type() const { return static_cast<std::uint8_t>(model_number >> 8); }
};

struct Behaviour {
    ModeSchedule modes;
    AskPlan asks;
    std::uint16_t first_index = 0;  // reported until the first block arrives
    // From the first block on, this long: unasked Information frames as fast as the line takes
    // them, every answer held back; then the device asks for its next block and carries on.
    std::int64_t flood_information_ms = 0;
};

class Device {
public:
    Device(Identity identity, Behaviour behaviour, ReceivedImage image, const EventLog& log);

    // The frames to send in answer to one received message; none for messages to others.
    std::vector<std::vector<std::uint8_t>> answer(const talvex::protocol::Header& header,
                                                  const talvex::protocol::Data& message,
                                                  std::int64_t now_ms);

    // Frames the device sends unasked now: while it floods, one Information (asked again as the
    // line has room); once the flood is over, the answer it held back.
    std::vector<std::vector<std::uint8_t>> unasked(std::int64_t now_ms);
    bool flooding(std::int64_t now_ms) const;

    const ReceivedImage& image() const { return image_; }
    bool wants_to_leave() const { return leaving_; }
    // When the last message addressed to the device arrived, if any did.
    std::optional<std::int64_t> last_heard_ms() const { return last_heard_ms_; }

private:
    std::vector<std::uint8_t> information_frame(std::uint8_t to, std::int64_t now_ms) const;
    std::uint8_t mode_now(std::int64_t now_ms) const;
    std::vector<std::uint8_t> information_of_mode(std::uint8_t to, std::uint8_t mode) const;
    std::vector<std::uint8_t> location_frame(std::uint8_t to) const;
    std::vector<std::vector<std::uint8_t>> answer_request(talvex::protocol::DataType wanted,
                                                          std::uint8_t to, std::int64_t now_ms);
    std::vector<std::vector<std::uint8_t>> take_update(const talvex::protocol::Update& update,
                                                       std::uint8_t to, std::int64_t now_ms);
    std::vector<std::vector<std::uint8_t>> follow_plan(const talvex::protocol::Update& update,
                                                       std::uint8_t to, std::int64_t now_ms);

    Identity identity_;
    Behaviour behaviour_;
    ReceivedImage image_;
    const EventLog& log_;
    std::uint16_t asking_for_;
    std::optional<std::int64_t> first_request_ms_;
    std::optional<std::int64_t> last_heard_ms_;
    std::optional<std::int64_t> flood_from_ms_;
    bool flood_over_ = false;
    std::uint64_t flood_frames_ = 0;
    std::uint8_t flood_to_ = 0;  // the host, who gets the flood and the held answer
    bool silent_ = false;
    bool leaving_ = false;
};

}  // namespace devsim
