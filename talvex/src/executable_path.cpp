/*
 * Reads the running program's path from the /proc/self/exe link; any error gives an empty result.
 */
#include "talvex/executable_path.hpp"

#include <filesystem>
#include <system_error>

namespace talvex {

std::optional<std::string> executable_path() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return path.string();
}

}  // namespace talvex
