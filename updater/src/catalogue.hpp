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
#include "updater/firmware_folder.hpp"
#include "updater/quoted_path.hpp"
#include "voice.hpp"

namespace updater {

struct Catalogue {
    std::vector<talvex::file::EncryptedBinary> images;
    // Wall time at which a file left out because it had not settled yet may be taken.
    std::optional<talvex::clock::Nanos> look_again_at;
};

Catalogue load_catalogue(const Environment& environment, Voice& voice);

// The folder "firmware" beside the executable at this path.
std::string folder_beside(const std::string& executable);

// The image in the file at `path`, when the catalogue takes it: a UTF-8 path, a readable file of
// more than 16 bytes, and few enough blocks to be addressed.
std::optional<talvex::file::EncryptedBinary> read_image(const std::string& path);

}  // namespace updater
