#pragma once
// Word that the serial ports present may have changed, to wake on instead of polling the list.

#include <memory>
#include <string>

#include "talvex/result.hpp"
#include "talvex/unique_fd.hpp"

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

// Events raised by hand, for a caller that learns of its ports its own way (a test's port list, a
// bench that plugs a simulated device).
class PortAnnouncer {
public:
    static talvex::Result<PortAnnouncer> create();

    // Tells every event source given out that the ports have changed.
    void announce() const;
    // An event source on this announcer; it must not outlive it.
    std::unique_ptr<PortEvents> events() const;

private:
    explicit PortAnnouncer(talvex::UniqueFd fd) : fd_(std::move(fd)) {}
    talvex::UniqueFd fd_;
};

}  // namespace talvex_sp
