#pragma once
// Whole milliseconds on the injected monotonic clock. A limit of N ms is over once N + 1 ms or
// more have passed.

#include <cstdint>

#include "talvex/clock.hpp"

namespace updater {

class Stopwatch {
public:
    explicit Stopwatch(const talvex::clock::Source& clock) : clock_(clock), start_(clock()) {}

    void restart() { start_ = clock_(); }
    std::int64_t elapsed_ms() const { return talvex::clock::whole_millis(clock_() - start_); }
    bool over(std::int64_t limit_ms) const { return elapsed_ms() > limit_ms; }

private:
    const talvex::clock::Source& clock_;
    talvex::clock::Nanos start_;
};

}  // namespace updater
