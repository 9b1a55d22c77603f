#pragma once
// Command line of velkar_mkimage.

#include <cstdint>
#include <string>
#include <vector>

#include "command_line.hpp"
#include "talvex/file.hpp"

namespace mkimage {

struct Options {
    talvex::file::EncryptedBinaryHeader header;
    std::size_t size = 0;  // total file size, header included
    std::uint64_t seed = 1;
    std::string output;
    bool old_version_spelling = false;  // the image version came as --version, not --image-version
};

using Parsed = command_line::Parsed<Options>;

// Arguments without the program name.
talvex::Result<Parsed> parse_options(const std::vector<std::string>& args);

extern const command_line::Program program;

}  // namespace mkimage
