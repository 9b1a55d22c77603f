#pragma once
// One port's service, from opening it to its end: it tells what happens as facts and decides how
// the service ended. It never words anything and never waits on whoever takes its facts.

#include <cstdint>
#include <functional>
#include <string>

#include "catalogue/catalogue_snapshot.hpp"
#include "service/service_cut.hpp"
#include "talvex_sp/usb_identity.hpp"
#include "updater/environment.hpp"
#include "updater/service_events.hpp"

namespace updater {

// Takes one fact of the service; the caller stamps port, `at` and `wall`, and queues it.
using Emit = std::function<void(Fact)>;

struct ServiceEnd {
    Ending ending = Ending::NotCompleted;
    std::uint32_t resends = 0;  // pending updates sent again by the resend rule
};

// What the engine hands a service when it starts it.
struct ServiceOrder {
    std::string port;
    talvex_sp::UsbIdentity usb;  // what udev knew of the port when it appeared
    // Why the engine cut the service short, read once the link has gone; none: never cut. The
    // link itself wakes on the environment's `cut`.
    const ServiceCut* cut = nullptr;
};

// Serves the port to its end, emitting Opening, Connected, InformationReceived..., Identified,
// ImageChosen, LocationAsked, Located, LocationDone, FirstBlock and Asked... as they happen. It
// does not emit Ended: the caller does, with the end returned. A service whose link went ends as
// its cut says: Stopped when the engine stops, Disconnected when the port left or the device hung
// up.
ServiceEnd serve_port(const ServiceOrder& order, const Environment& environment,
                      const CatalogueSnapshot& catalogue, const Emit& emit);

}  // namespace updater
