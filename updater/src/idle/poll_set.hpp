#pragma once
// The engine's idle wait between services: descriptors, each with what to do when it is ready,
// and a deadline. Sources are added once and kept; each wait only gives its deadline.

#include <poll.h>

#include <functional>
#include <vector>

#include "talvex/clock.hpp"

namespace updater {

class PollSet {
public:
    using Handler = std::function<void()>;

    void add(int fd, Handler on_ready);
    // Sleeps until a descriptor is ready or the monotonic `clock` reaches `deadline` (at most
    // `longest` at a time), then runs the handlers of the ready descriptors.
    void wait_until(talvex::clock::Nanos deadline, const talvex::clock::Source& clock,
                    talvex::clock::Nanos longest = talvex::clock::Nanos::max());

private:
    std::vector<pollfd> entries_;
    std::vector<Handler> handlers_;  // one per entry
};

// `now + step` without overflowing when `step` stands for "no limit".
talvex::clock::Nanos saturating_add(talvex::clock::Nanos now, talvex::clock::Nanos step);

}  // namespace updater
