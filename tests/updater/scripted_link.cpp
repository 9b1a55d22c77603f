/*
 * Simulates the line as a queue of timed events on a clock that only wait() moves. A frame sent by
 * the engine is decoded, noted with the current moment and shown to the device, which may schedule
 * arrivals; wait() then jumps to the next event and take() hands over what is due. ScriptedLink
 * passes the engine's calls on to the script and adds the cut and the moment of the last write.
 */
#include "scripted_link.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "talvex/communication/handler.hpp"
#include "talvex/communication/receiver.hpp"
#include "talvex/communication/transfer.hpp"
#include "talvex/protocol/update.hpp"

namespace updater_test {

void LinkScript::arrive_at(Nanos at, talvex::protocol::Data message) {
    // Goes after arrivals set for the same moment, so messages with equal times are delivered in
    // the order they were scheduled.
    const auto later = std::upper_bound(arrivals_.begin(), arrivals_.end(), at,
                                        [](Nanos t, const Arrival& a) { return t < a.at; });
    arrivals_.insert(later, Arrival{at, std::move(message)});
}

void LinkScript::wait(Nanos deadline) {
    if (gone()) return;
    Nanos wake = deadline;
    // The earliest event wins: at 50 ms with a deadline of 100, an arrival at 70 and the device
    // gone at 90, the clock moves to 70. An overdue arrival counts as now, so time never runs
    // backwards.
    if (!arrivals_.empty()) wake = std::min(wake, std::max(now_, arrivals_.front().at));
    if (gone_at_) wake = std::min(wake, std::max(now_, *gone_at_));
    if (wake == Nanos::max()) {
        ADD_FAILURE() << "the engine waits for ever on a line with nothing to come";
        // With no deadline and no event nothing could ever wake the engine, so the device is
        // marked gone at once and the link reports its end.
        gone_at_ = now_;
        return;
    }
    now_ = std::max(now_, wake);
}

talvex::protocol::Data LinkScript::take() {
    // Going wins a tie: a message due at the very moment the device goes is never delivered, nor
    // is an earlier one not yet taken.
    if (gone() || arrivals_.empty() || arrivals_.front().at > now_) return {};
    auto message = std::move(arrivals_.front().message);
    arrivals_.pop_front();
    return message;
}

void LinkScript::hear(std::span<const std::uint8_t> frame) {
    // A new receiver for each call means the slice must hold a whole frame; its clock stands at 0,
    // so no time passes while decoding.
    talvex::communication::receiver::Receiver receiver([] { return Nanos(0); });
    receiver.push_slice(frame);
    if (receiver.check() != talvex::communication::receiver::ReceiverState::FrameReady) {
        ADD_FAILURE() << "the engine wrote a frame that does not decode";
        return;
    }
    written_.push_back(
        {now_, receiver.get_header(),
         talvex::communication::handler::check(receiver.get_header(), receiver.get_data())});
    if (device_) device_(written_.back(), *this);
}

std::vector<std::int64_t> LinkScript::update_times_ms() const {
    std::vector<std::int64_t> times;
    for (const auto& w : written_) {
        if (std::holds_alternative<talvex::protocol::Update>(w.data)) times.push_back(ms(w.at));
    }
    return times;
}

std::vector<std::int64_t> LinkScript::request_times_ms(talvex::protocol::DataType type) const {
    std::vector<std::int64_t> times;
    for (const auto& w : written_) {
        const auto* request = std::get_if<talvex::protocol::Request>(&w.data);
        if (request != nullptr && request->data_type == type) times.push_back(ms(w.at));
    }
    return times;
}

// A cut raised while the engine was busy is seen at its next wait, as on the real line.
void ScriptedLink::wait(Nanos deadline) {
    // Once seen, the cut stays raised. The script's clock is then left alone: a cut raised at 500
    // ms ends a wait until 2000 with the clock still at 500.
    cut_raised_ = cut_raised_ || opened_.cut.raised();
    if (!cut_raised_) script_.wait(deadline);
}

bool ScriptedLink::send(std::span<const std::uint8_t> frame) {
    if (gone()) {
        // Also counts writes tried after a seen cut. A refused write leaves last_write_ as it was.
        ++script_.written_after_gone_;
        return false;
    }
    script_.hear(frame);
    last_write_ = script_.now();
    return true;
}

bool ScriptedLink::request(talvex::system::DeviceType target, talvex::protocol::DataType wanted) {
    const auto frame = talvex::communication::transfer::transfer(
        talvex::protocol::DataType::Request, talvex::system::DeviceType::Host, target,
        talvex::protocol::Request(wanted).to_vec());
    return send(frame);
}

std::uint64_t ScriptedLink::get_time_passed_from_last_transfer() const {
    // Counts from the link's creation until something is written. The clock never goes back, so
    // the difference cannot be negative and the cast cannot wrap.
    return static_cast<std::uint64_t>(talvex::clock::whole_millis(script_.now() - last_write_));
}

}  // namespace updater_test
