#include "metrics_view.hpp"

#include <algorithm>

#include "program_facts.hpp"
#include "talvex/clock.hpp"

namespace shell {
namespace {

std::int64_t now_ms() { return talvex::clock::whole_millis(talvex::clock::steady_now()); }

}  // namespace

MetricsView::MetricsView(metrics::MetricsFile file, std::string program, std::string version)
    : writer_(std::move(file)), program_(std::move(program)), version_(std::move(version)) {
    // The first write, due at once, names the program before any fact has come.
    writer_.offer(metrics::figures_of(bench_, program_, version_));
}

void MetricsView::take(const std::vector<updater::ServiceEvent>& batch) {
    for (const auto& event : batch) bench_.take(event);
    writer_.offer(metrics::figures_of(bench_, program_, version_));
}

void MetricsView::write_if_due(updater::EventQueue& queue) {
    const auto written = writer_.write_if_due(now_ms());
    if (!written) return;
    if (*written) {
        told_off_.reset();
        return;
    }
    // A disk that stays full is told once, not at every write tried.
    if (told_off_ == written->error()) return;
    told_off_ = written->error();
    queue.push(program_fact(updater::MetricsOff{*told_off_}));
}

std::optional<std::chrono::milliseconds> MetricsView::until_due() const {
    const auto due = writer_.due_at();
    if (!due) return std::nullopt;
    return std::chrono::milliseconds(std::max<std::int64_t>(0, *due - now_ms()));
}

}  // namespace shell
