#pragma once
// Word that the serial ports present may have changed, to wake on instead of polling the list.

#include <memory>
#include <string>

#include "talvex/result.hpp"

namespace talvex_sp {

class PortEvents {
public:
    virtual ~PortEvents() = default;
    // Readable while events are waiting.
    virtual int fd() const = 0;
    // Takes every waiting event; true when one of them added or removed a port.
    virtual bool take_events() = 0;
};

// Where a running udev daemon keeps its control socket: without one no event ever comes.
inline constexpr const char* udev_control = "/run/udev/control";

// udev's own events for ttys. They come from the "udev" source, so a port is announced only
// after its rules ran and its group and mode are already set. An error when none can be had
// (no udev daemon, no netlink socket).
talvex::Result<std::unique_ptr<PortEvents>> open_hotplug_monitor(
    const std::string& control_path = udev_control);

}  // namespace talvex_sp
