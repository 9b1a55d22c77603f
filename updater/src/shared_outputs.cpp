/*
 * Passes reports from several services to one front end, one call at a time. A PortOutputs call
 * sends the news to the shared face and then, if that was accepted, to its port's row. These are
 * two separate lockings, so another service's report may come between them.
 */
#include "shared_outputs.hpp"

#include <cstdlib>
#include <utility>
#include <variant>

namespace updater {

template <class Call>
bool SharedOutputs::guarded(Call call) {
    // Read before locking, so a refused call does not wait for a busy front end. The mutex is not
    // recursive: an output must not call back into this object on the same thread.
    if (stopped_) return false;
    std::lock_guard lock(mutex_);
    return call();
}

bool SharedOutputs::model(std::string text) {
    return guarded([&] { return outputs_.model(std::move(text)); });
}

bool SharedOutputs::version(std::string text) {
    return guarded([&] { return outputs_.version(std::move(text)); });
}

bool SharedOutputs::progress(Progress value) {
    return guarded([&] { return outputs_.progress(std::move(value)); });
}

bool SharedOutputs::status(std::string text) {
    return guarded([&] {
        // Copied before the move below empties text, and kept even if the front end then refuses
        // it.
        last_status_ = text;
        return outputs_.status(std::move(text));
    });
}

bool SharedOutputs::device(const PortReport& report) {
    return guarded([&] { return outputs_.device(report); });
}

void SharedOutputs::trace(const std::string& line) {
    // Tracing does not look at stopped_, so lines still go out after a stop.
    if (!trace_) return;
    std::lock_guard lock(mutex_);
    trace_(line);
}

std::string SharedOutputs::last_status() const {
    std::lock_guard lock(mutex_);
    return last_status_;
}

bool PortOutputs::model(std::string text) {
    // Built first because text is moved away in the next statement.
    auto report = PortReport::model(port_, text);
    return shared_.model(std::move(text)) && shared_.device(report);
}

bool PortOutputs::version(std::string text) {
    auto report = PortReport::versions(port_, text);
    return shared_.version(std::move(text)) && shared_.device(report);
}

bool PortOutputs::progress(Progress value) {
    auto report = PortReport::progress(port_, progress_percent(value));
    return shared_.progress(std::move(value)) && shared_.device(report);
}

bool PortOutputs::status(std::string text) {
    auto report = PortReport::status(port_, text);
    return shared_.status(std::move(text)) && shared_.device(report);
}

// Whole numbers are thousandths of a percent: 45500 gives 45.5. Text is read up to the first
// character that cannot belong to a number, and gives 0 if it does not start with one.
double progress_percent(const Progress& value) {
    if (const auto* thousandths = std::get_if<std::int64_t>(&value)) {
        return static_cast<double>(*thousandths) / 1000.0;
    }
    return std::strtod(std::get<std::string>(value).c_str(), nullptr);
}

}  // namespace updater
