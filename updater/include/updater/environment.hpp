#pragma once
// Everything the engine takes from the machine. Tests replace parts (fake clock, port list, link
// factory); the real ones are the defaults.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "talvex/clock.hpp"
#include "talvex/result.hpp"
#include "talvex_sp/hotplug.hpp"
#include "talvex_sp/link.hpp"
#include "talvex_sp/port_list.hpp"
#include "talvex_sp/usb_identity.hpp"

namespace updater {

struct Environment {
    talvex::clock::Source monotonic;  // whole-ms limits
    // Time since the Unix epoch: the stamps of facts and records, and whether a firmware file has
    // settled. No engine code reads the system clock itself.
    talvex::clock::Source wall;
    talvex_sp::PortLister list_ports;  // serial ports present
    // Hot-plug events; without them the port list is polled every 100 ms.
    std::function<talvex::Result<std::unique_ptr<talvex_sp::PortEvents>>()> open_port_events;
    // What udev knows of a port's USB device, asked on the engine thread when the port appears,
    // so that no service thread calls udev; null: nothing known.
    std::function<talvex_sp::UsbIdentity(const std::string& port)> usb_identity;
    // Opens a port's link. Every wait of the link also wakes once `cut` is raised (the engine cut
    // the service: its port left the list, or the engine stops), and the link then counts as gone.
    std::function<std::unique_ptr<talvex_sp::Link>(const std::string& port,
                                                   talvex_sp::CutSignal cut)>
        open_link;
    // The cut of the one service this environment was handed to; the engine sets it per service.
    talvex_sp::CutSignal cut;
    // The bench's label for a hub socket ("A1"); null, or an empty label: none.
    std::function<std::string(const std::string& socket)> socket_label;
    std::function<std::optional<std::string>()> executable_path;  // firmware/ sits beside it
    // The longest single sleep before the engine looks at its clock again. The real clock never
    // jumps, so it sleeps right up to its next deadline; a test whose clock jumps ahead by hand
    // sets a short one.
    talvex::clock::Nanos longest_wait = talvex::clock::Nanos::max();
    // The firmware folder to use instead of the one beside the program.
    std::optional<std::string> firmware_folder;

    static Environment real();
};

}  // namespace updater
