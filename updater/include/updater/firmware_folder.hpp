#pragma once
// Where the engine looks for its images, for a front end that names the folder to its user.

#include <optional>
#include <string>

#include "updater/environment.hpp"

namespace updater {

// The folder the user named, else "firmware" beside the executable; nothing when neither is
// known.
std::optional<std::string> firmware_folder(const Environment& environment);

}  // namespace updater
