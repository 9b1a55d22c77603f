#include "updater/event_queue.hpp"

#include <algorithm>
#include <utility>

namespace updater {

namespace {

// Facts that only say where a port's transfer stands now: a newer one of the same kind makes the
// older one worthless to a face that has not seen it yet. The device check's answers are all
// kept: the window program traces each one.
bool tells_latest_only(const Fact& fact) {
    if (std::holds_alternative<Asked>(fact)) return true;
    const auto* information = std::get_if<InformationReceived>(&fact);
    return information != nullptr && information->in_transfer;
}

// The untaken event of `port` that `fact` makes worthless: the latest one of the same kind, if
// only such facts of the port came after it. events.size() when there is none.
std::size_t superseded_by(const std::vector<ServiceEvent>& events, const std::string& port,
                          const Fact& fact) {
    if (!tells_latest_only(fact)) return events.size();
    for (auto at = events.size(); at-- > 0;) {
        const auto& event = events[at];
        if (event.port != port) continue;
        if (!tells_latest_only(event.fact)) break;
        if (event.fact.index() == fact.index()) return at;
    }
    return events.size();
}

}  // namespace

EventQueue::EventQueue(std::shared_ptr<channel::Wakeup> wakeup) : wakeup_(std::move(wakeup)) {}

void EventQueue::push(ServiceEvent event) {
    bool first = false;
    {
        const std::scoped_lock lock(mutex_);
        first = events_.empty();
        const std::size_t old = superseded_by(events_, event.port, event.fact);
        if (old < events_.size()) events_.erase(events_.begin() + static_cast<std::ptrdiff_t>(old));
        events_.push_back(std::move(event));
    }
    // The taker takes all at once: one wake-up per batch spares a write and a wake per block.
    if (wakeup_ && first) wakeup_->notify();
}

std::vector<ServiceEvent> EventQueue::take_all() {
    const std::scoped_lock lock(mutex_);
    return std::exchange(events_, {});
}

}  // namespace updater
