#include "idle/port_names.hpp"

#include <algorithm>

namespace updater {
namespace {

// The names of `from` left once each name of `taken` has taken out one match.
std::vector<std::string> without(std::vector<std::string> from,
                                 const std::vector<std::string>& taken) {
    for (const auto& name : taken) {
        if (auto it = std::ranges::find(from, name); it != from.end()) from.erase(it);
    }
    return from;
}

}  // namespace

PortsSeen compare_ports(const std::vector<std::string>& known,
                        const std::vector<std::string>& current) {
    return PortsSeen{.added = without(current, known), .left = without(known, current)};
}

}  // namespace updater
