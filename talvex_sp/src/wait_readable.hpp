#pragma once
// One sleep on several descriptors, bounded by a time-out.

#include <poll.h>

#include <chrono>
#include <span>

namespace talvex_sp {

// Sleeps until one of `watched` has an event or `timeout` has passed (a negative one: no wait).
// Descriptors of -1 are passed over. True when one has an event; see their `revents`.
bool wait_readable(std::span<pollfd> watched, std::chrono::nanoseconds timeout);

}  // namespace talvex_sp
