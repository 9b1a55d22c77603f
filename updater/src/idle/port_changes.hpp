#pragma once
// Tells the idle engine when to look at the port list: on a hot-plug event, or every 100 ms when
// no event source can be had. The poll keeps its rhythm whatever else wakes the engine.

#include <memory>

#include "idle/poll_set.hpp"
#include "talvex_sp/hotplug.hpp"
#include "updater/environment.hpp"

namespace updater {

class PortChanges {
public:
    static constexpr std::chrono::milliseconds poll_pause{100};

    // The first look is due at once: ports may have changed before the events were listened to.
    explicit PortChanges(const Environment& environment);
    PortChanges(const PortChanges&) = delete;
    PortChanges& operator=(const PortChanges&) = delete;

    // Puts the event source's descriptor, when there is one, into the idle wait.
    void join(PollSet& idle);
    // When the next poll is due without an event (never, with an event source).
    talvex::clock::Nanos deadline() const;
    // True once, when the list is due to be looked at.
    bool due();

private:
    const Environment& environment_;
    std::unique_ptr<talvex_sp::PortEvents> events_;
    talvex::clock::Nanos next_poll_{};
    bool changed_ = true;
};

}  // namespace updater
