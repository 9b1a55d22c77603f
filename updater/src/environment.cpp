#include "updater/environment.hpp"

#include <cstdio>
#include <thread>

#include "talvex/executable_path.hpp"

namespace updater {

Environment Environment::real() {
    return Environment{
        .monotonic = talvex::clock::steady_now,
        .sleep = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); },
        .list_ports = talvex_sp::watched_port_lister(),
        .open_link = [](const std::string& port) { return talvex_sp::Drone(port); },
        .executable_path = talvex::executable_path,
        .trace =
            [](const std::string& line) {
                std::fwrite(line.data(), 1, line.size(), stdout);
                std::fputc('\n', stdout);
                std::fflush(stdout);
            },
        // The programs set these from their command line.
        .record = nullptr,
        .firmware_folder = std::nullopt,
    };
}

}  // namespace updater
