#pragma once
// Tells the idle engine when to look at the port list again: at once on a hot-plug event, or
// every 100 ms when no event source can be had.

#include <memory>

#include "poll_set.hpp"
#include "talvex_sp/hotplug.hpp"
#include "updater/environment.hpp"

namespace updater {

class PortChanges {
public:
    static constexpr std::chrono::milliseconds poll_pause{100};

    explicit PortChanges(const Environment& environment);
    PortChanges(const PortChanges&) = delete;
    PortChanges& operator=(const PortChanges&) = delete;

    // Puts the event source's descriptor, when there is one, into the idle wait.
    void join(PollSet& idle);
    // Starts a rest: without events the list is looked at next `poll_pause` from now.
    void rest();
    // When the rest is over without an event (never, with an event source).
    talvex::clock::Nanos deadline() const;
    // True when a hot-plug source tells of every change, so the list need not be polled.
    bool has_events() const { return events_ != nullptr; }
    // True once, when the list is due to be looked at.
    bool due();

private:
    const Environment& environment_;
    std::unique_ptr<talvex_sp::PortEvents> events_;
    talvex::clock::Nanos next_poll_{};
    bool changed_ = false;
};

}  // namespace updater
