/*
 * Plays the device's side of an update: messages come in with the current time, and the frames to
 * send go out as return values. Requests are answered from the present state, while updates are
 * stored first and then run through the ask plan, which sets the next block to ask for or makes
 * the device fall silent or leave. A flood holds answers back, so the caller must also keep
 * calling unasked(), which sends the flood's frames and afterwards one answer. Times are in
 * milliseconds and need to come from one clock, since they are only compared with each other.
 */
#include "device.hpp"

#include <string>

#include "talvex/communication/detail/little_endian.hpp"
#include "talvex/communication/transfer.hpp"
#include "text_numbers.hpp"

namespace devsim {
namespace {

using talvex::communication::detail::append_le;
using talvex::protocol::DataType;
using talvex::system::ModeUpdate;

constexpr std::uint8_t code(ModeUpdate mode) { return static_cast<std::uint8_t>(mode); }

std::string mode_text(std::uint8_t mode) {
    return talvex::system::to_string(talvex::system::mode_update_from_u8(mode)) + " (" +
           std::to_string(mode) + ")";
}

}  // namespace

// asking_for_ reads the member, because the parameter has been moved from by then; this relies on
// behaviour_ being declared before asking_for_. The log is kept by reference and must outlive the
// device.
Device::Device(Identity identity, Behaviour behaviour, ReceivedImage image, const EventLog& log)
    : identity_(identity),
      behaviour_(std::move(behaviour)),
      image_(std::move(image)),
      log_(log),
      asking_for_(behaviour_.first_index) {}

std::vector<std::vector<std::uint8_t>> Device::answer(const talvex::protocol::Header& header,
                                                      const talvex::protocol::Data& message,
                                                      std::int64_t now_ms) {
    const auto to_me = static_cast<std::uint8_t>(header.to);
    const auto sender = static_cast<std::uint8_t>(header.from);
    if (to_me != identity_.device_type()) {
        if (log_.enabled()) {
            log_.note(talvex::protocol::to_string(header.data_type) + " for device " +
                      hex_byte(to_me) + " ignored");
        }
        return {};
    }
    // Set before the message is looked at, so ignored and unreadable ones count as heard too, but
    // messages to other devices do not.
    last_heard_ms_ = now_ms;
    if (const auto* request = std::get_if<talvex::protocol::Request>(&message)) {
        return answer_request(request->data_type, sender, now_ms);
    }
    if (const auto* update = std::get_if<talvex::protocol::Update>(&message)) {
        return take_update(*update, sender, now_ms);
    }
    if (const auto* error = std::get_if<talvex::protocol::ErrorMessage>(&message)) {
        log_.note("unreadable frame: " + error->text);
    } else {
        log_.note(talvex::protocol::to_string(header.data_type) + " ignored");
    }
    return {};
}

std::vector<std::vector<std::uint8_t>> Device::answer_request(DataType wanted, std::uint8_t to,
                                                              std::int64_t now_ms) {
    // The first request starts the clock of the mode schedule, even if the device is already
    // silent.
    if (!first_request_ms_) first_request_ms_ = now_ms;
    if (silent_) return {};
    switch (wanted) {
        case DataType::Information:
            return {information_frame(to, now_ms)};
        case DataType::UpdateLocation:
            log_.note("asked where it stands: block " + std::to_string(asking_for_));
            return {location_frame(to)};
        default:
            log_.note("request for " + talvex::protocol::to_string(wanted) + " ignored");
            return {};
    }
}

std::vector<std::vector<std::uint8_t>> Device::take_update(const talvex::protocol::Update& update,
                                                           std::uint8_t to, std::int64_t now_ms) {
    // Stored before the silence check, so a silent device still collects blocks.
    const auto blocks = image_.store(update.index, update.data);
    if (log_.enabled()) {
        log_.note("update for block " + std::to_string(update.index) + ", " +
                  std::to_string(update.data.size()) + " bytes" +
                  (blocks == 0 ? ", past the end of the image: dropped" : ""));
    }
    if (silent_) return {};
    // flood_from_ms_ is never cleared, so a device floods at most once.
    if (behaviour_.flood_information_ms > 0 && !flood_from_ms_) {
        log_.note("flooding Information for " + std::to_string(behaviour_.flood_information_ms) +
                  " ms");
        flood_from_ms_ = now_ms;
        flood_to_ = to;
    }
    // Runs during the flood as well, so detours are used up and asking_for_ moves on; only the
    // frames are dropped.
    auto answer = follow_plan(update, to, now_ms);
    // The update is kept, the answer waits for the flood's end (see unasked).
    if (flooding(now_ms)) return {};
    return answer;
}

bool Device::flooding(std::int64_t now_ms) const {
    // The end is exclusive: a flood of 500 ms begun at 1000 still runs at 1499 and is over at
    // 1500.
    return flood_from_ms_ && now_ms < *flood_from_ms_ + behaviour_.flood_information_ms;
}

std::vector<std::vector<std::uint8_t>> Device::unasked(std::int64_t now_ms) {
    if (flooding(now_ms)) {
        ++flood_frames_;
        return {information_of_mode(flood_to_, mode_now(now_ms))};
    }
    // Lets the closing answer out once, and not at all if the plan made the device fall silent or
    // leave in the meantime.
    if (!flood_from_ms_ || flood_over_ || silent_ || leaving_) return {};
    flood_over_ = true;
    log_.note("flood over: " + std::to_string(flood_frames_) + " Information frames sent");
    // The answer is built from the state as it is now, not saved earlier, so several updates
    // during the flood get one answer, for the latest block asked for.
    if (image_.complete()) return {information_frame(flood_to_, now_ms)};
    return {location_frame(flood_to_)};
}

std::vector<std::vector<std::uint8_t>> Device::follow_plan(const talvex::protocol::Update& update,
                                                           std::uint8_t to, std::int64_t now_ms) {
    // Counts a partly filled 16-byte block as a whole one: 32 bytes give 2 blocks, 33 give 3 and
    // none give 0.
    const auto carried = static_cast<std::uint32_t>((update.data.size() + 15) / 16);
    const auto step = behaviour_.asks.after_update(update.index, carried, image_.first_missing());
    switch (step.kind) {
        case AskStep::Kind::Ask:
            asking_for_ = step.index;
            log_.note("asking for block " + std::to_string(asking_for_));
            return {location_frame(to)};
        case AskStep::Kind::Complete:
            log_.note("image complete");
            return {information_frame(to, now_ms)};
        case AskStep::Kind::Silence:
            log_.note("falling silent");
            silent_ = true;
            return {};
        case AskStep::Kind::Exit:
            log_.note("leaving the line");
            // Only raises a flag, which the caller reads through wants_to_leave(); the device
            // itself would still answer later messages.
            leaving_ = true;
            return {};
    }
    return {};
}

std::uint8_t Device::mode_now(std::int64_t now_ms) const {
    // Received blocks outrank the schedule, which only decides the mode until the first one is
    // stored.
    if (image_.complete()) return code(ModeUpdate::Complete);
    if (image_.anything_received()) return code(ModeUpdate::Update);
    // Before any request the start falls back to now, so the schedule is read at 0 ms.
    return behaviour_.modes.mode_at(now_ms - first_request_ms_.value_or(now_ms));
}

std::vector<std::uint8_t> Device::information_frame(std::uint8_t to, std::int64_t now_ms) const {
    const auto mode = mode_now(now_ms);
    if (log_.enabled()) log_.note("reporting Information, mode " + mode_text(mode));
    return information_of_mode(to, mode);
}

// Not noted: a flood sends thousands a second.
std::vector<std::uint8_t> Device::information_of_mode(std::uint8_t to, std::uint8_t mode) const {
    // The order of the appends is the message's layout, and numbers go low byte first: the year
    // 2021 (0x07E5) is sent as E5 07.
    std::vector<std::uint8_t> payload{mode};
    append_le(payload, identity_.model_number);
    append_le(payload, identity_.version.to_u32());
    append_le(payload, identity_.year);
    payload.push_back(identity_.month);
    payload.push_back(identity_.day);
    return talvex::communication::transfer::transfer(
        DataType::Information, talvex::system::DeviceType{identity_.device_type()},
        talvex::system::DeviceType{to}, payload);
}

std::vector<std::uint8_t> Device::location_frame(std::uint8_t to) const {
    std::vector<std::uint8_t> payload;
    // Until the plan has asked for a block this is still first_index, so a host can be told to
    // start elsewhere than at block 0.
    append_le(payload, asking_for_);
    return talvex::communication::transfer::transfer(
        DataType::UpdateLocation, talvex::system::DeviceType{identity_.device_type()},
        talvex::system::DeviceType{to}, payload);
}

}  // namespace devsim
