#include "updater/environment.hpp"

#include <cstdio>
#include <thread>

#include "talvex/executable_path.hpp"
#include "talvex_sp/drone.hpp"

namespace updater {

Environment Environment::real() {
    return Environment{
        .monotonic = talvex::clock::steady_now,
        .sleep = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); },
        .list_ports = talvex_sp::watched_port_lister(),
        .open_port_events = [] { return talvex_sp::open_hotplug_monitor(); },
        .open_link = [](const std::string& port) -> std::unique_ptr<talvex_sp::Link> {
            return std::make_unique<talvex_sp::Drone>(port);
        },
        .executable_path = talvex::executable_path,
        // One write per line, so that a diagnostic from another thread never lands inside it.
        .trace =
            [](const std::string& line) {
                const std::string whole = line + '\n';
                std::fwrite(whole.data(), 1, whole.size(), stdout);
                std::fflush(stdout);
            },
        // The programs set these from their command line.
        .record = nullptr,
        .firmware_folder = std::nullopt,
    };
}

}  // namespace updater
