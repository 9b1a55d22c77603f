#pragma once
// Ports are told apart by name, never by count: a pull and a plug between two looks at the list
// are both seen.

#include <string>
#include <vector>

namespace updater {

struct PortsSeen {
    std::vector<std::string> added;  // in list order
    std::vector<std::string> left;   // in the order they were known
};

// What changed from `known` to `current`. Names are matched one for one: a name listed twice
// where it was once counts as added.
PortsSeen compare_ports(const std::vector<std::string>& known,
                        const std::vector<std::string>& current);

}  // namespace updater
