/*
 * Keeps the latest figures and rewrites the metrics file when the pace allows. offer compares new
 * figures with the kept ones to grade the change, so latest_ may be replaced only afterwards;
 * write_if_due then writes whatever is latest, skipping figures overtaken in between.
 */
#include "metrics/metrics_writer.hpp"

#include <numeric>

#include "metrics/exposition.hpp"

namespace metrics {
namespace {

std::uint64_t services_ended(const LineFigures& figures) {
    return std::accumulate(
        figures.ended.begin(), figures.ended.end(), std::uint64_t{0},
        [](std::uint64_t sum, const EndedServices& series) { return sum + series.count; });
}

}  // namespace

void MetricsWriter::offer(LineFigures figures) {
    if (services_ended(figures) > services_ended(latest_)) {
        pace_.note(Change::ServiceEnded);
    } else if (figures != latest_) {
        pace_.note(Change::Figures);
    }
    latest_ = std::move(figures);
}

std::optional<talvex::Result<void>> MetricsWriter::write_if_due(std::int64_t now_ms) {
    if (!pace_.due(now_ms, serving())) return std::nullopt;
    // The pace restarts before the write, so its outcome does not affect when the next one is due.
    pace_.written(now_ms);
    return file_.replace(exposition(latest_));
}

}  // namespace metrics
