#pragma once
// File names shown to a person: control characters in them must never steer a terminal.

#include <string>
#include <string_view>

namespace updater {

// A path between double quotes, with quotes, backslashes and control characters escaped.
std::string quoted_path(std::string_view path);

}  // namespace updater
