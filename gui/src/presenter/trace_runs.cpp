/*
 * Keeps the last line of each port and counts its repeats instead of writing them.
 */
#include "presenter/trace_runs.hpp"

#include <utility>

namespace gui::presenter {

void TraceRuns::close(Run& run, std::vector<std::string>& out) {
    if (run.repeats > 0) {
        out.push_back(run.text + " (repeated " + std::to_string(run.repeats) + " times)");
    }
    run.repeats = 0;
}

void TraceRuns::line(const std::string& port, std::string text, std::vector<std::string>& out) {
    Run& run = runs_[port];
    // A new run starts with empty text, so without the second test a first empty line would pass
    // for a repeat.
    if (run.text == text && !text.empty()) {
        ++run.repeats;
        return;
    }
    // Comes before the new text replaces the old, which it prints: A, A, A, B writes A, "A
    // (repeated 2 times)", B.
    close(run, out);
    out.push_back(text);
    run.text = std::move(text);
}

void TraceRuns::end_run(const std::string& port, std::vector<std::string>& out) {
    const auto run = runs_.find(port);
    if (run == runs_.end()) return;
    close(run->second, out);
    runs_.erase(run);
}

void TraceRuns::end_all(std::vector<std::string>& out) {
    for (auto& [port, run] : runs_) close(run, out);
    runs_.clear();
}

}  // namespace gui::presenter
