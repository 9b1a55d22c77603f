#pragma once
// One port's service, from opening it to its end: it tells what happens as facts and decides how
// the service ended. It never words anything and never waits on whoever takes its facts.

#include <cstdint>
#include <functional>
#include <string>

#include "catalogue/catalogue_snapshot.hpp"
#include "updater/environment.hpp"
#include "updater/service_events.hpp"

namespace updater {

// Takes one fact of the service; the caller stamps port, `at` and `wall`, and queues it.
using Emit = std::function<void(Fact)>;

struct ServiceEnd {
    Ending ending = Ending::NotCompleted;
    std::uint32_t resends = 0;  // pending updates sent again by the resend rule
};

// Serves `port` to its end, emitting Opening, Connected, InformationReceived..., Identified,
// ImageChosen, LocationAsked, Located, LocationDone, FirstBlock and Asked... as they happen. It
// does not emit Ended: the caller does, with the end returned (as Ending::Stopped when the caller
// cut the service short because the engine stops).
ServiceEnd serve_port(const std::string& port, const Environment& environment,
                      const CatalogueSnapshot& catalogue, const Emit& emit);

}  // namespace updater
