#pragma once
// The console trace: a log of the facts, each worded as it is folded into the bench (the bench
// after it gives what the fact alone does not say, such as the image's size), with the runs a
// device repeats kept short.

#include <string>
#include <utility>
#include <vector>

#include "faces/bench.hpp"
#include "presenter/trace_runs.hpp"
#include "updater/service_events.hpp"

namespace gui::presenter {

class TraceView {
public:
    // `bench` is the bench once `event` was folded into it.
    void take(const updater::ServiceEvent& event, const faces::Bench& bench);
    // The lines to write since the last take, in order.
    std::vector<std::string> take_lines() { return std::exchange(lines_, {}); }
    // The program ends: the last runs of repeated lines are written.
    void end() { runs_.end_all(lines_); }

private:
    void line(const std::string& port, std::string text) {
        runs_.line(port, std::move(text), lines_);
    }
    void catalogue(const updater::CatalogueRead& read);

    TraceRuns runs_;
    std::vector<std::string> lines_;
};

}  // namespace gui::presenter
