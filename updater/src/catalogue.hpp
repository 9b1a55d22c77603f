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

// Where the images are: the folder the user named, else "firmware" beside the running program.
struct ExecutablePath {
    std::function<std::optional<std::string>()> locate;
    std::optional<std::string> firmware_folder;
    std::optional<std::string> operator()() const { return locate(); }
};

std::vector<talvex::file::EncryptedBinary> load_catalogue(const ExecutablePath& executable_path,
                                                          Voice& voice);

// A path between double quotes, with quotes, backslashes and control characters escaped.
std::string quoted_path(std::string_view path);

}  // namespace updater
