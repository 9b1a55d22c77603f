#include "updater/environment.hpp"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>

namespace updater {

Environment Environment::real() {
    return Environment{
        .monotonic = talvex::clock::steady_now,
        .sleep = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); },
        .list_ports = talvex_sp::watched_port_lister(),
        .open_link = [](const std::string& port) { return talvex_sp::Drone(port); },
        // The kernel names the real file, so a symbolic link to the program does not move the
        // firmware folder.
        .executable_path = []() -> std::optional<std::string> {
            std::error_code error;
            auto path = std::filesystem::read_symlink("/proc/self/exe", error);
            if (error) return std::nullopt;
            return path.string();
        },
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
