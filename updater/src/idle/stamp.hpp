#pragma once
// A fact as it enters the queue: with its port and the moments, on the engine's own clocks, at
// which it happened.

#include <string>

#include "updater/environment.hpp"
#include "updater/service_events.hpp"

namespace updater {

ServiceEvent stamped(const Environment& environment, std::string port, Fact fact);

}  // namespace updater
