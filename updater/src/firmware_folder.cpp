/*
 * Names the firmware folder next to the running executable and tells whether a folder holds at
 * least one readable image.
 */
#include "updater/firmware_folder.hpp"

#include <filesystem>
#include <system_error>

#include "catalogue.hpp"

namespace updater {

std::optional<std::string> firmware_folder(const Environment& environment) {
    const auto executable = environment.executable_path();
    if (!executable) return std::nullopt;
    return folder_beside(*executable);
}

bool holds_firmware_image(const std::string& folder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    // Errors come back as a code instead of an exception: a missing folder or a failed step ends
    // the loop, and the answer is false.
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        if (read_image(folder + "/" + entries->path().filename().string())) return true;
    }
    return false;
}

}  // namespace updater
