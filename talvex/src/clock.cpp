/*
 * Reads the steady clock and the wall clock as Nanos, each counted from that clock's own epoch.
 */
#include "talvex/clock.hpp"

namespace talvex::clock {

Nanos steady_now() {
    return std::chrono::duration_cast<Nanos>(std::chrono::steady_clock::now().time_since_epoch());
}

Nanos wall_now() {
    return std::chrono::duration_cast<Nanos>(std::chrono::system_clock::now().time_since_epoch());
}

}  // namespace talvex::clock
