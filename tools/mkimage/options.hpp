#pragma once
// Command line of velkar_mkimage.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "talvex/file.hpp"

namespace mkimage {

struct Options {
    talvex::file::EncryptedBinaryHeader header;
    std::size_t size = 0;  // total file size, header included
    std::uint64_t seed = 1;
    std::string output;
};

struct ShowHelp {};
struct UsageError {
    std::string text;
};

using ParseResult = std::variant<Options, ShowHelp, UsageError>;

// Arguments without the program name.
ParseResult parse_options(const std::vector<std::string>& args);

extern const char* const help_text;

}  // namespace mkimage
