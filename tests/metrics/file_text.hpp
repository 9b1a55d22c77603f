#pragma once
// A file's whole text as a test reads it back.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace metrics::testing_support {

inline std::string read_whole(const std::filesystem::path& path) {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

}  // namespace metrics::testing_support
