#pragma once
// A clock the test moves forward by hand, so time limits are tested without waiting.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "talvex/clock.hpp"

namespace talvex::testing_support {

class FakeClock {
public:
    // Stands still at `start` until the test advances it.
    explicit FakeClock(clock::Nanos start = std::chrono::seconds(1)) : start_(start) {}

    // Runs with the real monotonic clock, ahead of it by what the test added: for code that also
    // waits in real time, long limits pass at once while short waits pass as they would.
    static FakeClock ahead_of_steady_clock() {
        FakeClock clock(clock::Nanos(0));
        clock.runs_ = true;
        return clock;
    }

    // The source stays valid when the clock object moves, and may be read on any thread.
    clock::Source source() const {
        return [start = start_, runs = runs_, added = added_] {
            const clock::Nanos base = runs ? clock::steady_now() : start;
            return base + clock::Nanos(added->load());
        };
    }

    void advance(clock::Nanos by) { added_->fetch_add(by.count()); }

private:
    clock::Nanos start_;
    bool runs_ = false;
    std::shared_ptr<std::atomic<std::int64_t>> added_ =
        std::make_shared<std::atomic<std::int64_t>>(0);
};

}  // namespace talvex::testing_support
