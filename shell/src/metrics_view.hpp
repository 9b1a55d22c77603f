#pragma once
// The metrics file as one more view of the facts, kept by the writer thread: the batches fold into
// a bench of its own (the same fold the faces make), whose figures go to the file when due. A file
// that cannot be written comes back into the queue as MetricsOff, once for each new reason.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "faces/bench.hpp"
#include "metrics/metrics_writer.hpp"
#include "updater/event_queue.hpp"

namespace shell {

class MetricsView {
public:
    MetricsView(metrics::MetricsFile file, std::string program, std::string version);

    void take(const std::vector<updater::ServiceEvent>& batch);
    // Writes the figures when due, telling `queue` when the file cannot be written.
    void write_if_due(updater::EventQueue& queue);
    // How long the writer may sleep before the next write falls due; none at rest.
    std::optional<std::chrono::milliseconds> until_due() const;

private:
    faces::Bench bench_{faces::ReportRule{}};
    metrics::MetricsWriter writer_;
    std::string program_;
    std::string version_;
    std::optional<std::string> told_off_;  // the reason last told, while writes fail
};

}  // namespace shell
