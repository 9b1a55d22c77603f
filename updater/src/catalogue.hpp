#pragma once
// The firmware catalogue: every usable image in the folder "firmware" beside the executable, in
// the order the folder listing gives them.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "talvex/file.hpp"
#include "voice.hpp"

namespace updater {

using ExecutablePath = std::function<std::optional<std::string>()>;

std::vector<talvex::file::EncryptedBinary> load_catalogue(const ExecutablePath& executable_path,
                                                          Voice& voice);

// The folder "firmware" beside the executable at this path.
std::string folder_beside(const std::string& executable);

// The image in the file at `path`, when the catalogue takes it: a UTF-8 path, a readable file of
// more than 16 bytes, and few enough blocks to be addressed.
std::optional<talvex::file::EncryptedBinary> read_image(const std::string& path);

// A path between double quotes, with quotes, backslashes and control characters escaped.
std::string quoted_path(std::string_view path);

}  // namespace updater
