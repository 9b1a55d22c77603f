#pragma once
// Runs one device on one line until it has what it came for, the host leaves, or time runs out:
// reads what the line carries, answers through the device, and writes back at the line's pace.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "device.hpp"
#include "event_log.hpp"
#include "line.hpp"
#include "line_faults.hpp"
#include "talvex/clock.hpp"
#include "talvex/communication/receiver.hpp"
#include "wire_pacer.hpp"

namespace devsim {

struct RunLimits {
    std::int64_t answer_delay_ms = 0;
    std::int64_t time_limit_ms = 0;  // 0: none
    std::int64_t linger_ms = 1000;   // once complete, end after this long without a message
    bool keep_serving = false;       // stay when the host closes the line
    bool paced = true;
    // A USB serial adapter's latency timer: what the device sends reaches the host only when the
    // timer, running every this many ms, next runs out. 0: handed on at once.
    std::int64_t latency_timer_ms = 0;
};

struct FaultSettings {
    double rate = 0.0;
    FaultKind kind = FaultKind::Mixed;
    std::uint64_t seed = 1;
    bool inbound = true;
    bool outbound = true;
};

class Simulator {
public:
    Simulator(Line line, Device device, RunLimits limits, FaultSettings faults, const EventLog& log,
              talvex::clock::Source monotonic = talvex::clock::steady_now);
    // The receiver's clock reads this object's own field.
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Returns when the run is over; the line is closed by then.
    void run();
    const Device& device() const { return device_; }

private:
    using Nanos = talvex::clock::Nanos;

    struct PendingAnswer {
        Nanos due{0};  // since the start: when the answer's first byte goes onto the line
        std::vector<std::uint8_t> frame;
    };

    struct Wake {
        Nanos after{0};
        bool exact = false;  // a frame reaches the host then: do not oversleep
    };

    Nanos now() const { return monotonic_() - started_; }
    static std::int64_t millis(Nanos since_start) {
        return talvex::clock::whole_millis(since_start);
    }
    std::optional<std::string> end_reason(std::int64_t now_ms) const;
    Wake wake_after(Nanos now) const;
    LineState wait_for_line(Wake wake);
    std::size_t bytes_to_act_on() const;
    // When bytes that have all crossed at `crossed` reach the host through the adapter.
    Nanos handed_on_at(Nanos crossed) const;
    bool follow_host(bool present);
    void read_line(Nanos now);
    void take_input(Nanos now);
    void send_unasked(Nanos now);
    void release_answers(Nanos now);
    void send_output(Nanos now);
    void note_faults() const;

    Line line_;
    Device device_;
    RunLimits limits_;
    const EventLog& log_;
    talvex::clock::Source monotonic_;
    talvex::clock::Nanos started_;
    // When the bytes last handed to the receiver had crossed the line: the receiver's clock, so a
    // frame's time-out counts line time, never how late this process woke on a busy machine.
    Nanos line_clock_{};
    talvex::communication::receiver::Receiver receiver_;
    WirePacer inbound_pace_;
    WirePacer outbound_pace_;
    LineFaults inbound_faults_;
    LineFaults outbound_faults_;
    std::deque<PendingAnswer> answers_;
    std::vector<std::uint8_t> incoming_;              // read off the line, still crossing it
    std::deque<std::vector<std::uint8_t>> outgoing_;  // answers crossing the line to the host
    bool host_present_ = false;
    bool host_left_ = false;
};

}  // namespace devsim
