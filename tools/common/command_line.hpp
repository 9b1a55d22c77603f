#pragma once
// What parsing a tool's command line gives: the options, a request for help, or a usage error.

#include <string>
#include <variant>

namespace tools {

struct ShowHelp {};
struct UsageError {
    std::string text;
};

template <class Options>
using ParseResult = std::variant<Options, ShowHelp, UsageError>;

}  // namespace tools
