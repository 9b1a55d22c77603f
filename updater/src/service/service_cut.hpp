#pragma once
// How the engine ends a service early, and why: the engine thread raises the cut, the service's
// link wakes on it, and the service words its own ending from the reason.

#include <atomic>
#include <cstdint>
#include <memory>

#include "talvex_sp/link.hpp"
#include "updater/service_events.hpp"
#include "updater/wakeup.hpp"

namespace updater {

enum class CutReason : std::uint8_t { None, Stop, PortLeft };

// How a service whose link went ends: Stopped when the engine stops, else Disconnected (its port
// left the list, or the device hung up on its own).
Ending gone_ending(CutReason reason);

class ServiceCut {
public:
    ServiceCut();
    ServiceCut(const ServiceCut&) = delete;
    ServiceCut& operator=(const ServiceCut&) = delete;

    // From the engine thread. A stop outweighs an unplug: the service ends Stopped if it has not
    // ended yet.
    void raise(CutReason reason);
    // From the service's thread, once its link has gone.
    CutReason reason() const { return reason_.load(); }
    // What the service's link watches; a cut that could not be made is never raised.
    talvex_sp::CutSignal signal() const {
        return talvex_sp::CutSignal{raised_ ? raised_->fd() : -1};
    }

private:
    std::shared_ptr<channel::Wakeup> raised_;
    std::atomic<CutReason> reason_{CutReason::None};
};

}  // namespace updater
