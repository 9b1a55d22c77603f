/*
 * Prints one line per event to standard error when enabled. The constructor reads the clock once
 * as the zero point, and note prints the whole milliseconds passed since then.
 */
#include "event_log.hpp"

#include <cstdio>

namespace devsim {

EventLog::EventLog(bool enabled, talvex::clock::Source monotonic)
    : enabled_(enabled), monotonic_(std::move(monotonic)), started_(monotonic_()) {}

void EventLog::note(std::string_view text) const {
    if (!enabled_) return;
    const auto elapsed = talvex::clock::whole_millis(monotonic_() - started_);
    std::fprintf(stderr, "devsim %8lld ms: %.*s\n", static_cast<long long>(elapsed),
                 static_cast<int>(text.size()), text.data());
}

}  // namespace devsim
