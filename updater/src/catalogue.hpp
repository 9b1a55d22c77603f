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

// A path between double quotes, with quotes, backslashes and control characters escaped.
std::string quoted_path(std::string_view path);

}  // namespace updater
