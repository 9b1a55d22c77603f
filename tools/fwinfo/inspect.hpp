#pragma once
// What velkar_fwinfo says about one file: the image's description or why it is refused, by the
// same rule the updater's catalogue applies.

#include <string>
#include <variant>
#include <vector>

namespace fwinfo {

struct Described {
    std::string text;  // several lines, each ending in a newline
};
struct Refused {
    std::string reason;  // one line, no newline
};

// A file written less than a second ago is looked at again once it has had a second to settle,
// as the updater does; all the files at once, so that takes a second at most.
std::vector<std::variant<Described, Refused>> inspect(const std::vector<std::string>& paths);
std::variant<Described, Refused> inspect(const std::string& path);

}  // namespace fwinfo
