/*
 * Routes noted text to status, trace or neither, and passes other reports straight to the outputs,
 * returning false when there are none.
 */
#include "voice.hpp"

#include <utility>

namespace updater {

bool Voice::say(Note note, std::string text) {
    const Route& route = face_.route(note);
    // Recorded before delivery, so the text is kept even if the status fails.
    if (route.trace || route.status) last_said_ = text;
    if (route.trace && trace_) trace_(text);
    if (!route.status) return true;
    if (outputs_ == nullptr) return false;
    // Copied before the move below, which may empty text.
    last_status_ = text;
    return outputs_->status(std::move(text));
}

bool Voice::model(std::string text) {
    return outputs_ != nullptr && outputs_->model(std::move(text));
}

bool Voice::version(std::string text) {
    return outputs_ != nullptr && outputs_->version(std::move(text));
}

bool Voice::progress(Progress value) {
    return outputs_ != nullptr && outputs_->progress(std::move(value));
}

bool Voice::device(const PortReport& report) {
    return outputs_ != nullptr && outputs_->device(report);
}

}  // namespace updater
