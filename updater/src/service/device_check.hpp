#pragma once
// The first steps of a service: opening the port, and asking the device who it is.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "serve_port.hpp"
#include "talvex/protocol/update.hpp"
#include "talvex_sp/link.hpp"
#include "updater/environment.hpp"

namespace updater {

inline constexpr std::int64_t information_window_ms = 1200;
// How often a port that cannot be opened yet is tried again within the information window.
inline constexpr std::chrono::milliseconds open_retry{20};

// A port announced by udev may still be busy for a moment (another program probing it): it is
// tried again within the information window before it counts as failed. A cut ends the tries.
std::unique_ptr<talvex_sp::Link> open_within_window(const std::string& port,
                                                    const Environment& environment);

// What the information window heard. A device that answers without naming a known model has
// still answered: it is told apart from one that said nothing.
struct DeviceAnswer {
    enum class Heard : std::uint8_t { Information, Nothing, DeviceGone };
    Heard heard = Heard::Nothing;
    // The first that says Ready or Update, else the last one received; set when heard.
    talvex::protocol::Information information{};
};

// Asks the device who it is for up to the information window. DeviceGone when the device went
// or the link was cut.
DeviceAnswer check_device_information(talvex_sp::Link& link, const Environment& environment,
                                      const Emit& emit);

}  // namespace updater
