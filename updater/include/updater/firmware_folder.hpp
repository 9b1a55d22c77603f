#pragma once
// Where the engine looks for its images, for a front end that names the folder to its user.

#include <optional>
#include <string>

#include "updater/environment.hpp"

namespace updater {

// The folder "firmware" beside the executable; nothing when the executable cannot be found.
std::optional<std::string> firmware_folder(const Environment& environment = Environment::real());

// True when the folder holds at least one file that the catalogue would take as an image.
bool holds_firmware_image(const std::string& folder);

}  // namespace updater
