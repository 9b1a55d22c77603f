/*
 * Decides when the port list is due: with an event source by a flag that the wait's handler sets,
 * otherwise by a time that rest() moves on.
 */
#include "port_changes.hpp"

#include <utility>

namespace updater {

PortChanges::PortChanges(const Environment& environment) : environment_(environment) {
    if (!environment_.open_port_events) return;
    if (auto opened = environment_.open_port_events()) events_ = std::move(*opened);
}

void PortChanges::join(PollSet& idle) {
    if (!events_) return;
    // take_events() stands first so that it runs even when changed_ is already set.
    idle.add(events_->fd(), [this] { changed_ = events_->take_events() || changed_; });
}

void PortChanges::rest() { next_poll_ = environment_.monotonic() + poll_pause; }

talvex::clock::Nanos PortChanges::deadline() const {
    return events_ ? talvex::clock::Nanos::max() : next_poll_;
}

bool PortChanges::due() {
    if (events_) return std::exchange(changed_, false);
    // Stays true until rest() is called.
    return environment_.monotonic() >= next_poll_;
}

}  // namespace updater
