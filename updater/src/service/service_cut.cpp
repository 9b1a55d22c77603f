#include "service/service_cut.hpp"

namespace updater {

Ending gone_ending(CutReason reason) {
    return reason == CutReason::Stop ? Ending::Stopped : Ending::Disconnected;
}

ServiceCut::ServiceCut() {
    if (auto made = channel::Wakeup::create()) raised_ = std::move(*made);
}

void ServiceCut::raise(CutReason reason) {
    // The reason is set before the signal, so the service reads it once it wakes.
    if (reason == CutReason::Stop || reason_.load() == CutReason::None) reason_.store(reason);
    if (raised_) raised_->notify();
}

}  // namespace updater
