/*
 * Puts a fact together with its port and the readings of both clocks.
 */
#include "idle/stamp.hpp"

#include <chrono>
#include <utility>

namespace updater {

ServiceEvent stamped(const Environment& environment, std::string port, Fact fact) {
    // A time_point takes only the system clock's own tick, so the wall reading is cast to it
    // first.
    const auto since_epoch =
        std::chrono::duration_cast<std::chrono::system_clock::duration>(environment.wall());
    return ServiceEvent{std::move(port), environment.monotonic(),
                        std::chrono::system_clock::time_point(since_epoch), std::move(fact)};
}

}  // namespace updater
