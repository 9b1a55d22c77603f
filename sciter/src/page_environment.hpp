#pragma once
// The script environment that every page gets before its own scripts run.

#include <string>

namespace sciter_standin {

// Source of the start-up script, injected at document start into the page's world.
std::string page_environment_script();

// Name of the page's message channel to the engine.
inline constexpr const char* kMessageChannel = "sciter";

}  // namespace sciter_standin
