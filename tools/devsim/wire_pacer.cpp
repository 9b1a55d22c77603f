#include "wire_pacer.hpp"

#include <algorithm>

namespace devsim {
namespace {

constexpr std::int64_t nanos_per_second = 1'000'000'000;

// Bytes fully across after `elapsed`; split at whole seconds so that long runs cannot overflow.
std::int64_t bytes_within(std::int64_t elapsed) {
    if (elapsed <= 0) return 0;
    return elapsed / nanos_per_second * WirePacer::bytes_per_second +
           elapsed % nanos_per_second * WirePacer::bytes_per_second / nanos_per_second;
}

}  // namespace

void WirePacer::offer(Nanos now) {
    if (!paced_ || !resting_) return;
    // The line is free once the last byte carried has crossed, and never earlier.
    origin_ = std::max(now, crossed_at(carried_));
    carried_ = 0;
    resting_ = false;
}

std::size_t WirePacer::allowance(Nanos now) const {
    if (!paced_) return std::numeric_limits<std::size_t>::max();
    if (resting_) return 0;
    return static_cast<std::size_t>(
        std::max<std::int64_t>(0, bytes_within((now - origin_).count()) - carried_));
}

WirePacer::Nanos WirePacer::due(std::size_t more) const {
    // Unpaced, bytes cross as soon as they are written, however many went before them.
    if (!paced_) return Nanos(0);
    return crossed_at(carried_ + static_cast<std::int64_t>(more));
}

WirePacer::Nanos WirePacer::crossed_by(Nanos now) const {
    return paced_ ? std::min(now, crossed_at(carried_)) : now;
}

void WirePacer::carried(std::size_t count, bool drained) {
    carried_ += static_cast<std::int64_t>(count);
    if (drained) resting_ = true;
}

WirePacer::Nanos WirePacer::crossed_at(std::int64_t count) const {
    // Rounded up to the nanosecond: a byte never crosses before its last bit time is over.
    const auto whole = count / bytes_per_second;
    const auto rest = count % bytes_per_second;
    return origin_ + Nanos(whole * nanos_per_second +
                           (rest * nanos_per_second + bytes_per_second - 1) / bytes_per_second);
}

}  // namespace devsim
