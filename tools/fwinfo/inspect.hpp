#pragma once
// What velkar_fwinfo says about one file: the image's description or why it is refused, by the
// same rule the updater's catalogue applies.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "updater/firmware_entries.hpp"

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

// The catalogue's look at each path, waiting (a second at most) for files still being written.
std::vector<updater::EntryLook> look_as_the_updater(const std::vector<std::string>& paths);

// Why the updater leaves out an entry that is not an image: one line, no newline.
std::string refusal(const updater::EntryLook& look);

// The model a header's stored number names, with the number: "VelkarDroneP5 (0x00041005)",
// or "no known model (0x00051234)".
std::string model_name(std::uint32_t stored);

}  // namespace fwinfo
