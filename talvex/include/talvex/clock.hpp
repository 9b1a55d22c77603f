#pragma once
// Time sources, injectable so that windows and time-outs are tested without waiting.

#include <chrono>
#include <cstdint>
#include <functional>

namespace talvex::clock {

// A time point as nanoseconds since the source's own epoch.
using Nanos = std::chrono::nanoseconds;
using Source = std::function<Nanos()>;

Nanos steady_now();  // monotonic
Nanos wall_now();    // system (wall) clock

// Whole milliseconds of a duration, rounded down for positive durations.
constexpr std::int64_t whole_millis(Nanos duration) { return duration.count() / 1'000'000; }

}  // namespace talvex::clock
