#pragma once
// One direction of a 57,600 baud 8N1 line: ten bit times per byte, so 5,760 bytes a second.
// Time is kept in nanoseconds and a byte crosses only once its ten bit times are over, so a
// burst takes as long as on a real line whenever the caller happens to look.

#include <cstdint>
#include <limits>

#include "talvex/clock.hpp"

namespace devsim {

class WirePacer {
public:
    using Nanos = talvex::clock::Nanos;
    static constexpr std::int64_t bytes_per_second = 57'600 / 10;

    explicit WirePacer(bool paced) : paced_(paced) {}

    // Bytes wait to cross from `now` on; a line at rest starts its next byte now, with no credit
    // for the time it stood idle.
    void offer(Nanos now);
    // Bytes that have crossed by `now` and are not yet carried; none on a line at rest.
    std::size_t allowance(Nanos now) const;
    // When `more` bytes beyond those carried will all have crossed; meaningful while bytes wait.
    Nanos due(std::size_t more = 1) const;
    // When the bytes carried so far had all crossed: `now` at the latest, earlier when the caller
    // looked late, so that what follows on from them is timed by the line and not by the caller.
    Nanos crossed_by(Nanos now) const;
    // Records bytes handed on; `drained` says nothing more waits, so the line rests.
    void carried(std::size_t count, bool drained);

private:
    // The moment `count` bytes sent back to back from `origin_` have all crossed.
    Nanos crossed_at(std::int64_t count) const;

    bool paced_;
    bool resting_ = true;
    Nanos origin_{0};           // when the current run of bytes started on the wire
    std::int64_t carried_ = 0;  // bytes of that run already handed on
};

}  // namespace devsim
