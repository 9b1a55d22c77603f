#pragma once
// The C++ side of plug-harness, for tests started by `plug-harness run`: whether the fake sysfs
// is there, and plugging and unplugging devices in it.

#include <cstdlib>
#include <string>

namespace plug_harness {

// True inside `plug-harness run`; outside it a test of the listing has nothing to look at.
inline bool inside() {
    const char* inside = std::getenv("PLUG_HARNESS_INSIDE");
    return inside != nullptr && std::string(inside) == "1";
}

// Runs the harness that started this process (it exports its own path) with the arguments.
inline bool call(const std::string& arguments) {
    const char* harness = std::getenv("PLUG_HARNESS");
    if (harness == nullptr) return false;
    return std::system(("'" + std::string(harness) + "' " + arguments).c_str()) == 0;
}

// Makes /dev/NAME a listed USB serial port that reaches the pseudo-terminal at `pty`.
inline bool plug(const std::string& name, const std::string& pty) {
    return call("plug " + name + " " + pty);
}

inline bool unplug(const std::string& name) { return call("unplug " + name); }

}  // namespace plug_harness
