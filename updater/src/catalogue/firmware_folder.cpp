/*
 * A folder set in the environment wins; else an executable at /opt/a/updater gives
 * /opt/a/firmware, and an unknown executable path gives none.
 */
#include "updater/firmware_folder.hpp"

#include <filesystem>

namespace updater {

std::optional<std::string> firmware_folder(const Environment& environment) {
    if (environment.firmware_folder) return environment.firmware_folder;
    const auto executable = environment.executable_path();
    if (!executable) return std::nullopt;
    return (std::filesystem::path(*executable).parent_path() / "firmware").string();
}

}  // namespace updater
