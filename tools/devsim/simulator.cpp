#include "simulator.hpp"

#include <algorithm>
#include <array>

#include "talvex/communication/handler.hpp"

namespace devsim {
namespace {

constexpr int busy_wait_ms = 1;
constexpr int idle_wait_ms = 5;
// Distinct streams for the two directions, so that each replays on its own.
constexpr std::uint64_t outbound_seed_offset = 0x5DEECE66DULL;

}  // namespace

Simulator::Simulator(Line line, Device device, RunLimits limits, FaultSettings faults,
                     const EventLog& log, talvex::clock::Source monotonic)
    : line_(std::move(line)),
      device_(std::move(device)),
      limits_(limits),
      log_(log),
      monotonic_(std::move(monotonic)),
      started_(monotonic_()),
      inbound_pace_(limits.paced),
      outbound_pace_(limits.paced),
      inbound_faults_(faults.inbound ? faults.rate : 0.0, faults.kind, faults.seed),
      outbound_faults_(faults.outbound ? faults.rate : 0.0, faults.kind,
                       faults.seed + outbound_seed_offset) {}

std::int64_t Simulator::now_ms() const {
    return talvex::clock::whole_millis(monotonic_() - started_);
}

void Simulator::run() {
    while (true) {
        const auto now = now_ms();
        if (const auto reason = end_reason(now)) {
            log_.note("ending: " + *reason);
            break;
        }
        const bool want_input = inbound_pace_.allowance(now) > 0;
        const bool busy = !outgoing_.empty() || !answers_.empty() || !want_input;
        const auto state = line_.wait(want_input, busy ? busy_wait_ms : idle_wait_ms);
        if (!follow_host(state.host_present)) continue;
        if (state.readable) take_input(now_ms());
        release_answers(now_ms());
        send_output(now_ms());
    }
    line_.close();
    note_faults();
}

std::optional<std::string> Simulator::end_reason(std::int64_t now) const {
    if (device_.wants_to_leave()) return "left the line as told";
    if (host_left_ && !limits_.keep_serving) return "the host closed the line";
    if (limits_.time_limit_ms > 0 && now >= limits_.time_limit_ms) return "run-time limit reached";
    const auto heard = device_.last_heard_ms();
    if (device_.image().complete() && heard && now - *heard >= limits_.linger_ms) {
        return "image complete and the host is quiet";
    }
    return std::nullopt;
}

// Notes the host opening and closing its side; false while nobody is there to talk to.
bool Simulator::follow_host(bool present) {
    if (present != host_present_) {
        log_.note(present ? "host opened the line" : "host closed the line");
        host_left_ = host_left_ || !present;
        host_present_ = present;
    }
    return present;
}

void Simulator::take_input(std::int64_t now) {
    std::array<std::uint8_t, 1024> buffer{};
    const auto wanted = std::min(inbound_pace_.allowance(now), buffer.size());
    const auto count = line_.read({buffer.data(), wanted});
    inbound_pace_.carried(count, count < wanted, now);
    if (count == 0) return;
    receiver_.push_slice(inbound_faults_.pass({buffer.begin(), buffer.begin() + count}));
    using talvex::communication::receiver::ReceiverState;
    while (!device_.wants_to_leave() && receiver_.check() == ReceiverState::FrameReady) {
        receiver_.clear();
        const auto message =
            talvex::communication::handler::check(receiver_.get_header(), receiver_.get_data());
        for (auto& frame : device_.answer(receiver_.get_header(), message, now)) {
            answers_.push_back({now + limits_.answer_delay_ms, std::move(frame)});
        }
    }
}

void Simulator::release_answers(std::int64_t now) {
    while (!answers_.empty() && answers_.front().due_ms <= now) {
        const auto bytes = outbound_faults_.pass(answers_.front().frame);
        outgoing_.insert(outgoing_.end(), bytes.begin(), bytes.end());
        answers_.pop_front();
    }
}

void Simulator::send_output(std::int64_t now) {
    if (outgoing_.empty()) return;
    const auto wanted = std::min(outbound_pace_.allowance(now), outgoing_.size());
    const auto count = line_.write({outgoing_.data(), wanted});
    outgoing_.erase(outgoing_.begin(), outgoing_.begin() + static_cast<std::ptrdiff_t>(count));
    outbound_pace_.carried(count, outgoing_.empty(), now);
}

void Simulator::note_faults() const {
    const auto counts = [](const LineFaults& faults) {
        return std::to_string(faults.dropped()) + " dropped, " +
               std::to_string(faults.corrupted()) + " corrupted";
    };
    log_.note("line faults: to the device " + counts(inbound_faults_) + "; from the device " +
              counts(outbound_faults_));
}

}  // namespace devsim
