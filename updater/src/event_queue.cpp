#include "updater/event_queue.hpp"

#include <algorithm>
#include <utility>

namespace updater {

namespace {

// The index of the last event of `port`, or events.size() when it has none.
std::size_t last_of_port(const std::vector<ServiceEvent>& events, const std::string& port) {
    const auto found =
        std::find_if(events.rbegin(), events.rend(),
                     [&port](const ServiceEvent& event) { return event.port == port; });
    return found == events.rend() ? events.size()
                                  : static_cast<std::size_t>(events.rend() - found) - 1;
}

}  // namespace

EventQueue::EventQueue(std::shared_ptr<channel::Wakeup> wakeup) : wakeup_(std::move(wakeup)) {}

void EventQueue::push(ServiceEvent event) {
    bool first = false;
    {
        const std::scoped_lock lock(mutex_);
        first = events_.empty();
        const std::size_t last = std::holds_alternative<Asked>(event.fact)
                                     ? last_of_port(events_, event.port)
                                     : events_.size();
        if (last < events_.size() && std::holds_alternative<Asked>(events_[last].fact))
            events_[last] = std::move(event);
        else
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
