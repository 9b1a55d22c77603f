#pragma once
// The firmware catalogue: every usable image in the firmware folder (beside the executable, or
// the one the environment names), in the order the folder listing gives them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "talvex/clock.hpp"
#include "talvex/file.hpp"
#include "updater/environment.hpp"
#include "voice.hpp"

namespace updater {

struct Catalogue {
    std::vector<talvex::file::EncryptedBinary> images;
    // Wall time at which a file left out because it had not settled yet may be taken.
    std::optional<talvex::clock::Nanos> look_again_at;
};

// The folder the catalogue reads; none when the executable's own path is unknown.
std::optional<std::string> firmware_folder(const Environment& environment);

Catalogue load_catalogue(const Environment& environment, Voice& voice);

// A path between double quotes, with quotes, backslashes and control characters escaped.
std::string quoted_path(std::string_view path);

}  // namespace updater
