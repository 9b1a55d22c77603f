#pragma once
// Keeps the metrics file in step with the bench: takes the bench's latest figures whenever they
// are folded, and writes them when the pace says so. Runs on the thread that writes files, never
// on a face's.

#include <cstdint>
#include <optional>

#include "metrics/line_figures.hpp"
#include "metrics/metrics_file.hpp"
#include "metrics/write_pace.hpp"
#include "talvex/result.hpp"

namespace metrics {

class MetricsWriter {
public:
    explicit MetricsWriter(MetricsFile file) : file_(std::move(file)) {}

    // The bench's figures now. More services ended than before makes the file due at once; any
    // other difference makes it due within the pace.
    void offer(LineFigures figures);
    // When the next write is due (monotonic, whole ms), for the caller's wait; none at rest.
    std::optional<std::int64_t> due_at() const { return pace_.due_at(serving()); }
    // Nothing while no write is due; else the write's result. A failed write waits for its next
    // turn like a good one, so a full disk is not tried again at every fact.
    std::optional<talvex::Result<void>> write_if_due(std::int64_t now_ms);

private:
    bool serving() const { return latest_.devices_in_service > 0; }

    MetricsFile file_;
    WritePace pace_;
    LineFigures latest_;
};

}  // namespace metrics
