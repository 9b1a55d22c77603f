#pragma once
// What velkar_fwinfo says about one file: the image's description or why it is refused.

#include <string>
#include <variant>

namespace fwinfo {

struct Described {
    std::string text;  // several lines, each ending in a newline
};
struct Refused {
    std::string reason;  // one line, no newline
};

std::variant<Described, Refused> inspect(const std::string& path);

}  // namespace fwinfo
