/*
 * Fills an Environment with the real clocks, port functions, link opener and executable path, so
 * that the code given one reaches the machine through replaceable members.
 */
#include "updater/environment.hpp"

#include "talvex/executable_path.hpp"
#include "talvex_sp/drone.hpp"

namespace updater {

Environment Environment::real() {
    return Environment{
        .monotonic = talvex::clock::steady_now,
        .wall = talvex::clock::wall_now,
        .list_ports = talvex_sp::watched_port_lister(),
        .open_port_events = [] { return talvex_sp::open_hotplug_monitor(); },
        .usb_identity = talvex_sp::find_usb_identity,
        .open_link = [](const std::string& port,
                        talvex_sp::CutSignal cut) -> std::unique_ptr<talvex_sp::Link> {
            // Each call makes a new Drone, owned by the caller through the pointer. Its cut signal
            // is the argument of the call, not the cut member set below.
            return std::make_unique<talvex_sp::Drone>(port, talvex::clock::steady_now,
                                                      talvex::clock::wall_now, cut);
        },
        .cut = {},
        .socket_label = nullptr,
        .executable_path = talvex::executable_path,
        // The programs set it from their command line.
        .firmware_folder = std::nullopt,
    };
}

}  // namespace updater
