/*
 * Turns a deadline into a ppoll timeout and runs the handlers of the descriptors found ready,
 * pairing the two vectors by index.
 */
#include "idle/poll_set.hpp"

#include <time.h>

#include <algorithm>
#include <utility>

namespace updater {

using talvex::clock::Nanos;

Nanos saturating_add(Nanos now, Nanos step) {
    return step > Nanos::max() - now ? Nanos::max() : now + step;
}

void PollSet::add(int fd, Handler on_ready) {
    entries_.push_back({fd, POLLIN, 0});
    handlers_.push_back(std::move(on_ready));
}

void PollSet::wait_until(Nanos deadline, const talvex::clock::Source& clock, Nanos longest) {
    const Nanos now = clock();
    // A deadline already passed gives zero, so ppoll only looks: deadline 5 at now 8 gives 5 - 5 =
    // 0.
    const Nanos timeout = std::clamp(deadline - std::min(deadline, now), Nanos(0), longest);
    const bool endless = timeout == Nanos::max();
    const timespec limit{.tv_sec = static_cast<time_t>(timeout.count() / 1'000'000'000),
                         .tv_nsec = static_cast<long>(timeout.count() % 1'000'000'000)};
    // A timeout or an interrupting signal ends the wait with no handler run, so a caller must
    // check its deadlines itself.
    if (::ppoll(entries_.data(), entries_.size(), endless ? nullptr : &limit, nullptr) <= 0) return;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].revents != 0) handlers_[i]();
    }
}

}  // namespace updater
