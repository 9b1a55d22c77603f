#include "updater/environment.hpp"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>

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
        // The kernel names the real file, so a symbolic link to the program does not move the
        // firmware folder.
        .executable_path = []() -> std::optional<std::string> {
            std::error_code error;
            auto path = std::filesystem::read_symlink("/proc/self/exe", error);
            if (error) return std::nullopt;
            return path.string();
        },
        // One write per line, so that a diagnostic from another thread never lands inside it.
        .trace =
            [](const std::string& line) {
                const std::string whole = line + '\n';
                std::fwrite(whole.data(), 1, whole.size(), stdout);
                std::fflush(stdout);
            },
    };
}

}  // namespace updater
