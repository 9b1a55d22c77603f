#pragma once
// File names as shown to a person: control characters can never reach a terminal raw.

#include <string>
#include <string_view>

namespace updater {

// A path between double quotes, with quotes, backslashes and control characters escaped.
std::string quoted_path(std::string_view path);

}  // namespace updater
