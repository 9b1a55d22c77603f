#include "idle/port_changes.hpp"

#include <utility>

namespace updater {

PortChanges::PortChanges(const Environment& environment)
    : environment_(environment), next_poll_(environment.monotonic()) {
    if (!environment_.open_port_events) return;
    if (auto opened = environment_.open_port_events()) events_ = std::move(*opened);
}

void PortChanges::join(PollSet& idle) {
    if (!events_) return;
    idle.add(events_->fd(), [this] { changed_ = events_->take_events() || changed_; });
}

talvex::clock::Nanos PortChanges::deadline() const {
    return events_ ? talvex::clock::Nanos::max() : next_poll_;
}

bool PortChanges::due() {
    if (events_) return std::exchange(changed_, false);
    const auto now = environment_.monotonic();
    if (now < next_poll_) return false;
    // On the beat; a look that came late (a long stall) starts the beat again from now.
    next_poll_ += poll_pause;
    if (next_poll_ <= now) next_poll_ = now + poll_pause;
    return true;
}

}  // namespace updater
