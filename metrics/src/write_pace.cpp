#include "metrics/write_pace.hpp"

#include <algorithm>

namespace metrics {

void WritePace::note(Change change) { pending_ = pending_ ? std::max(*pending_, change) : change; }

std::optional<std::int64_t> WritePace::due_at(bool serving) const {
    // The first write tells the line the bench is there, whatever it has to say.
    if (!last_written_ms_) return std::int64_t{0};
    if (pending_ == Change::ServiceEnded) return *last_written_ms_;
    if (pending_ || serving) return *last_written_ms_ + interval_ms;
    return std::nullopt;
}

void WritePace::written(std::int64_t now_ms) {
    last_written_ms_ = now_ms;
    pending_.reset();
}

}  // namespace metrics
