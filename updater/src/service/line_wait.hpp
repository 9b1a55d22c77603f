#pragma once
// How a service waits on its device: asleep on the line until bytes arrive, the device goes, the
// service is cut, or the service's next deadline; and how fast it may ask.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <variant>

#include "idle/poll_set.hpp"
#include "talvex_sp/link.hpp"
#include "updater/environment.hpp"

namespace updater {

using talvex::clock::Nanos;

// A 9-byte request takes 9 x 10 bits / 57,600 baud = 1.5625 ms on the wire: asking faster only
// queues stale requests ahead of the device's answer.
inline constexpr Nanos request_wire_time{1'562'500};
// Messages taken in one pass at most, so a flood of frames cannot hold a service's deadlines up.
inline constexpr int messages_per_pass = 256;

// The moment a limit of `limit_ms` counted from `start` is over: `limit_ms` + 1 whole ms later.
constexpr Nanos over_at(Nanos start, std::int64_t limit_ms) {
    return start + std::chrono::milliseconds(limit_ms + 1);
}

inline void wait_on_line(talvex_sp::Link& link, Nanos deadline, const Environment& environment) {
    link.wait(
        std::min(deadline, saturating_add(environment.monotonic(), environment.longest_wait)));
}

// Takes the messages that have arrived, each through `take`, until none is left, the pass has
// taken its share, or `take` gives an end of the service.
template <class Take>
auto take_messages(talvex_sp::Link& link, Take take) -> decltype(take(link.check())) {
    for (int taken = 0; taken < messages_per_pass; ++taken) {
        const auto data = link.check();
        if (std::holds_alternative<talvex::protocol::None>(data)) break;
        if (auto ends = take(data)) return ends;
    }
    return {};
}

}  // namespace updater
