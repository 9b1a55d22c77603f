#pragma once
// Ports are told apart by name and plugging, never by count: a pull and a plug between two looks
// at the list are both seen, even when the new device takes the name the old one had.

#include <string>
#include <vector>

#include "talvex_sp/port_list.hpp"

namespace updater {

struct PortsSeen {
    std::vector<std::string> added;  // in list order
    std::vector<std::string> left;   // in the order they were known
};

// What changed from `known` to `current`. Ports are matched one for one: a name listed twice
// where it was once counts as added, and a name listed again with another plugging counts as
// both left and added.
PortsSeen compare_ports(const std::vector<talvex_sp::ListedPort>& known,
                        const std::vector<talvex_sp::ListedPort>& current);

}  // namespace updater
