#pragma once
// A wall clock that moves only when the test says so.

#include <memory>

#include "talvex/clock.hpp"

namespace talvex::testing_support {

class FakeWallClock {
public:
    // Receivers hold the source; the time lives on the heap so the source stays valid if the
    // clock object moves.
    clock::Source source() const {
        return [now = now_] { return *now; };
    }
    void advance_ms(std::int64_t ms) { *now_ += std::chrono::milliseconds(ms); }

private:
    std::shared_ptr<clock::Nanos> now_ =
        std::make_shared<clock::Nanos>(std::chrono::hours(24 * 365 * 50));
};

}  // namespace talvex::testing_support
