#include "wire_pacer.hpp"

#include <algorithm>

namespace devsim {

std::size_t WirePacer::allowance(std::int64_t now_ms) const {
    if (!paced_) return std::numeric_limits<std::size_t>::max();
    if (resting_) return 1;
    return static_cast<std::size_t>(std::max<std::int64_t>(0, slot_at(now_ms) + 1 - next_slot_));
}

void WirePacer::carried(std::size_t count, bool drained, std::int64_t now_ms) {
    if (resting_ && count > 0) {
        next_slot_ = std::max(next_slot_, slot_at(now_ms));
        resting_ = false;
    }
    next_slot_ += static_cast<std::int64_t>(count);
    if (drained) resting_ = true;
}

}  // namespace devsim
