#pragma once
// Where the running program lives, for the files that sit beside it.

#include <optional>
#include <string>

namespace talvex {

// The full path of the running program, or nothing when it cannot be read. The kernel names the
// real file, so a symbolic link to the program does not move the folders beside it.
std::optional<std::string> executable_path();

}  // namespace talvex
