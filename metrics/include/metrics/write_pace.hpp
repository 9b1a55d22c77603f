#pragma once
// When the metrics file is written again: at once when a service has ended, so a scrape never
// misses an end; at most about once a second otherwise, while devices are served or after any
// other change. A bench at rest writes nothing, and a served one refreshes the file's time, which
// the line's rules watch to find a bench that stopped.

#include <cstdint>
#include <optional>

namespace metrics {

enum class Change : std::uint8_t { Figures, ServiceEnded };

class WritePace {
public:
    static constexpr std::int64_t interval_ms = 1000;

    // Something changed since the last write.
    void note(Change change);
    // The monotonic time (whole ms) from which a write is due; none while nothing is to write.
    std::optional<std::int64_t> due_at(bool serving) const;
    bool due(std::int64_t now_ms, bool serving) const {
        const auto at = due_at(serving);
        return at && now_ms >= *at;
    }
    void written(std::int64_t now_ms);

private:
    std::optional<std::int64_t> last_written_ms_;
    std::optional<Change> pending_;
};

}  // namespace metrics
