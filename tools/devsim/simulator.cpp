#include "simulator.hpp"

#include <sys/prctl.h>

#include <algorithm>
#include <chrono>

#include "talvex/communication/handler.hpp"

namespace devsim {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds idle_wait{5};
// The line took fewer bytes than were due (the host is not reading): look again shortly.
constexpr milliseconds refused_retry{1};
// How long before an exact moment the loop stops sleeping and keeps looking.
constexpr std::chrono::microseconds exact_wake_margin{300};
// Bytes read ahead of their crossing at most; beyond that the host's bytes wait in the line.
constexpr std::size_t incoming_limit = 4096;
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
      receiver_([this] { return line_clock_; }),
      inbound_pace_(limits.paced),
      outbound_pace_(limits.paced),
      inbound_faults_(faults.inbound ? faults.rate : 0.0, faults.kind, faults.seed),
      outbound_faults_(faults.outbound ? faults.rate : 0.0, faults.kind,
                       faults.seed + outbound_seed_offset) {}

void Simulator::run() {
    // Timed waits may otherwise end up to 50 us late, at every byte the line carries.
    ::prctl(PR_SET_TIMERSLACK, 1UL);
    while (true) {
        const auto before = now();
        if (const auto reason = end_reason(millis(before))) {
            log_.note("ending: " + *reason);
            break;
        }
        const auto state = wait_for_line(wake_after(before));
        if (!follow_host(state.host_present)) continue;
        const auto after = now();
        if (state.readable) read_line(after);
        take_input(after);
        send_unasked(after);
        release_answers(after);
        send_output(after);
    }
    line_.close();
    note_faults();
}

// Until the next thing falls due: a byte across the line, a delayed answer, or the idle bound.
// Only a frame due to the host needs the exact moment: the others are timed from when they fell
// due, however late the loop looks at them.
Simulator::Wake Simulator::wake_after(Nanos now) const {
    if (!host_present_) return {idle_wait, false};
    Wake wake{idle_wait, false};
    const auto sooner = [&](Nanos at, bool exact) {
        if (at - now < wake.after) wake = {std::max(Nanos(0), at - now), exact};
    };
    if (!incoming_.empty()) sooner(inbound_pace_.due(bytes_to_act_on()), false);
    if (!outgoing_.empty()) {
        const auto size = outgoing_.front().size();
        const bool refused = outbound_pace_.allowance(now) >= size;
        sooner(refused ? now + refused_retry : handed_on_at(outbound_pace_.due(size)), !refused);
    }
    if (!answers_.empty()) sooner(answers_.front().due, false);
    // A flooding device has its next frame ready whenever the line is free.
    if (answers_.empty() && outgoing_.empty() && device_.flooding(millis(now))) sooner(now, false);
    return wake;
}

// A timed wait ends 50-200 us late on a loaded or virtual machine, which would stretch every
// exchange: for an exact moment, sleep to just short of it and then look without waiting.
LineState Simulator::wait_for_line(Wake wake) {
    const bool want_input = incoming_.size() < incoming_limit;
    if (!wake.exact) return line_.wait(want_input, wake.after);
    const auto deadline = now() + wake.after;
    if (wake.after > exact_wake_margin) {
        const auto state = line_.wait(want_input, wake.after - exact_wake_margin);
        if (state.readable || !state.host_present) return state;
    }
    while (true) {
        const auto state = line_.wait(want_input, Nanos(0));
        if (state.readable || !state.host_present || now() >= deadline) return state;
    }
}

std::optional<std::string> Simulator::end_reason(std::int64_t now_ms) const {
    if (device_.wants_to_leave()) return "left the line as told";
    if (host_left_ && !limits_.keep_serving) return "the host closed the line";
    if (limits_.time_limit_ms > 0 && now_ms >= limits_.time_limit_ms)
        return "run-time limit reached";
    const auto heard = device_.last_heard_ms();
    // The quiet time first: completeness looks through every block, and this runs at every byte.
    if (heard && now_ms - *heard >= limits_.linger_ms && device_.image().complete()) {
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

// The device acts only on whole frames, so the bytes read ahead need cross only up to the end of
// the first frame among them (or all of them); a copy of the receiver and of the line's faults
// finds that end without disturbing either.
std::size_t Simulator::bytes_to_act_on() const {
    auto faults = inbound_faults_;
    auto receiver = receiver_;
    using talvex::communication::receiver::ReceiverState;
    for (std::size_t i = 0; i < incoming_.size(); ++i) {
        receiver.push_slice(faults.pass({incoming_[i]}));
        if (receiver.check() == ReceiverState::FrameReady) return i + 1;
    }
    return incoming_.size();
}

// Takes what the host has written; it reaches the device only as it crosses the line.
void Simulator::read_line(Nanos now) {
    const auto held = incoming_.size();
    incoming_.resize(incoming_limit);
    const auto count = line_.read({incoming_.data() + held, incoming_limit - held});
    incoming_.resize(held + count);
    if (count > 0) inbound_pace_.offer(now);
}

void Simulator::take_input(Nanos now) {
    const auto count = std::min(inbound_pace_.allowance(now), incoming_.size());
    if (count == 0) return;
    const auto end = incoming_.begin() + static_cast<std::ptrdiff_t>(count);
    const auto passed = inbound_faults_.pass({incoming_.begin(), end});
    incoming_.erase(incoming_.begin(), end);
    inbound_pace_.carried(count, incoming_.empty());
    // The device hears a frame when its last byte crossed, however late this loop woke up.
    const auto heard = inbound_pace_.crossed_by(now);
    line_clock_ = heard;
    receiver_.push_slice(passed);
    const auto heard_ms = millis(heard);
    using talvex::communication::receiver::ReceiverState;
    while (!device_.wants_to_leave() && receiver_.check() == ReceiverState::FrameReady) {
        receiver_.clear();
        const auto message =
            talvex::communication::handler::check(receiver_.get_header(), receiver_.get_data());
        for (auto& frame : device_.answer(receiver_.get_header(), message, heard_ms)) {
            answers_.push_back({heard + milliseconds(limits_.answer_delay_ms), std::move(frame)});
        }
    }
}

// Only once what it said before has gone: a flood runs at the line's pace, never ahead of it.
void Simulator::send_unasked(Nanos now) {
    if (!answers_.empty() || !outgoing_.empty()) return;
    for (auto& frame : device_.unasked(millis(now))) answers_.push_back({now, std::move(frame)});
}

void Simulator::release_answers(Nanos now) {
    while (!answers_.empty() && answers_.front().due <= now) {
        auto bytes = outbound_faults_.pass(answers_.front().frame);
        if (!bytes.empty()) {
            outgoing_.push_back(std::move(bytes));
            // From when it was due: a late wake-up must not lengthen the line's time.
            outbound_pace_.offer(answers_.front().due);
        }
        answers_.pop_front();
    }
}

// A frame reaches the host in one piece once its last byte has crossed, as a USB serial device or
// a UART's receive FIFO hands it on, not one byte at a time.
void Simulator::send_output(Nanos now) {
    while (!outgoing_.empty()) {
        auto& frame = outgoing_.front();
        if (outbound_pace_.allowance(now) < frame.size() ||
            now < handed_on_at(outbound_pace_.due(frame.size()))) {
            return;
        }
        const auto count = line_.write(frame);
        frame.erase(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(count));
        const bool whole = frame.empty();
        if (whole) outgoing_.pop_front();
        outbound_pace_.carried(count, outgoing_.empty());
        if (!whole) return;  // the host is not reading: the rest waits
    }
}

Simulator::Nanos Simulator::handed_on_at(Nanos crossed) const {
    if (limits_.latency_timer_ms <= 0) return crossed;
    const Nanos period = milliseconds(limits_.latency_timer_ms);
    // The timer runs from the start of the run; bytes wait for its next tick.
    return (crossed + period - Nanos(1)) / period * period;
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
