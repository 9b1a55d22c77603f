#pragma once
// A link played by the test on a clock that moves only when the engine waits: the device's
// messages arrive at set moments, and every frame the engine sends is noted with its moment.
// With it the engine's windows, intervals and limits are pinned to the millisecond.

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "talvex/clock.hpp"
#include "talvex/protocol/data.hpp"
#include "talvex/protocol/header.hpp"
#include "talvex_sp/link.hpp"

namespace updater_test {

using Nanos = talvex::clock::Nanos;

// What the engine wrote, when, decoded.
struct Written {
    Nanos at;
    talvex::protocol::Header header;
    talvex::protocol::Data data;
};

class LinkScript {
public:
    // The device's answer to each frame the engine writes; it may schedule arrivals.
    using Device = std::function<void(const Written&, LinkScript&)>;

    explicit LinkScript(Device device = nullptr) : device_(std::move(device)) {}

    Nanos now() const { return now_; }
    talvex::clock::Source clock() const {
        return [this] { return now_; };
    }
    // Milliseconds since the start of the script, which is at 0.
    static std::int64_t ms(Nanos at) { return talvex::clock::whole_millis(at); }

    void arrive_at(Nanos at, talvex::protocol::Data message);
    void arrive_after(std::chrono::milliseconds delay, talvex::protocol::Data message) {
        arrive_at(now_ + delay, std::move(message));
    }
    // The device is pulled out at that moment.
    void gone_at(Nanos at) { gone_at_ = at; }

    const std::vector<Written>& written() const { return written_; }
    // The moments of the frames written that hold an Update, or a Request of `type`.
    std::vector<std::int64_t> update_times_ms() const;
    std::vector<std::int64_t> request_times_ms(talvex::protocol::DataType type) const;
    // Frames the engine tried to write once the device had gone.
    std::size_t written_after_gone() const { return written_after_gone_; }

private:
    friend class ScriptedLink;
    struct Arrival {
        Nanos at;
        talvex::protocol::Data message;
    };
    bool gone() const { return gone_at_ && now_ >= *gone_at_; }
    void wait(Nanos deadline);
    talvex::protocol::Data take();
    void hear(std::span<const std::uint8_t> frame);

    Device device_;
    Nanos now_{0};
    std::deque<Arrival> arrivals_;  // in time order
    std::optional<Nanos> gone_at_;
    std::vector<Written> written_;
    std::size_t written_after_gone_ = 0;
};

// How a scripted port opened.
struct ScriptedOpening {
    bool connected = true;  // false: a port that could not be opened, whose link does nothing
    bool in_use = false;    // not connected because another program holds the port
    talvex_sp::CutSignal cut{};
};

// The engine's view of the script. Like the real link it wakes at once and counts as gone once
// its cut is raised. Made by the environment's open_link; the script outlives it.
class ScriptedLink final : public talvex_sp::Link {
public:
    explicit ScriptedLink(LinkScript& script, ScriptedOpening opened = {})
        : script_(script),
          opened_(opened),
          last_write_(script.now()),
          cut_raised_(opened.cut.raised()) {}

    bool is_connected() const override { return opened_.connected; }
    talvex::protocol::Data check() override { return script_.take(); }
    bool send(std::span<const std::uint8_t> frame) override;
    bool request(talvex::system::DeviceType target, talvex::protocol::DataType wanted) override;
    std::uint64_t get_time_passed_from_last_transfer() const override;
    Nanos time_last_transfer() const override { return last_write_; }
    void wait(Nanos deadline) override;
    bool gone() const override { return cut_raised_ || script_.gone(); }
    const talvex_sp::LinkFailure* open_failure() const override {
        return opened_.in_use ? &busy_ : nullptr;
    }

private:
    LinkScript& script_;
    ScriptedOpening opened_;
    talvex_sp::LinkFailure busy_{talvex_sp::LinkFailureKind::Busy, EWOULDBLOCK};
    Nanos last_write_;
    bool cut_raised_;
};

}  // namespace updater_test
