#include "metrics/line_figures.hpp"

#include <algorithm>

namespace metrics {

void TransferSeconds::observe(double seconds) {
    const auto bound = std::lower_bound(bounds.begin(), bounds.end(), seconds);
    ++in_bucket[static_cast<std::size_t>(bound - bounds.begin())];
    sum += seconds;
    ++count;
}

SocketVerdict socket_verdict(updater::Ending ending) {
    using updater::Ending;
    switch (ending) {
        case Ending::Completed:
        case Ending::AlreadyComplete:
            return SocketVerdict::Good;
        case Ending::ApplicationMode:
        case Ending::NoImageForModel:
        case Ending::Stopped:
            return SocketVerdict::Silent;
        default:
            return SocketVerdict::Failed;
    }
}

namespace {

void count_series(std::vector<EndedServices>& ended, const EndedService& service) {
    const auto same = std::find_if(ended.begin(), ended.end(), [&](const EndedServices& series) {
        return series.ending == service.ending && series.model == service.model &&
               series.socket == service.socket;
    });
    if (same != ended.end()) {
        ++same->count;
        return;
    }
    ended.push_back({service.ending, service.model, service.socket, 1});
}

void update_streak(std::vector<SocketStreak>& streaks, const EndedService& service) {
    const auto verdict = socket_verdict(service.ending);
    if (service.socket.empty() || verdict == SocketVerdict::Silent) return;
    auto streak = std::find_if(streaks.begin(), streaks.end(), [&](const SocketStreak& known) {
        return known.socket == service.socket;
    });
    if (streak == streaks.end()) streak = streaks.insert(streaks.end(), {service.socket, 0});
    streak->failures_in_a_row =
        verdict == SocketVerdict::Failed ? streak->failures_in_a_row + 1 : 0;
}

}  // namespace

void count_ended(LineFigures& figures, const EndedService& service) {
    count_series(figures.ended, service);
    update_streak(figures.streaks, service);
    if (service.transfer_seconds) figures.transfer_seconds.observe(*service.transfer_seconds);
    figures.last_ended = service.at;
}

}  // namespace metrics
