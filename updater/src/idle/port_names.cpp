#include "idle/port_names.hpp"

#include <algorithm>

namespace updater {
namespace {

using talvex_sp::ListedPort;

// The names of the ports of `from` left once each port of `taken` has taken out one match.
std::vector<std::string> without(std::vector<ListedPort> from,
                                 const std::vector<ListedPort>& taken) {
    for (const auto& port : taken) {
        if (auto it = std::ranges::find(from, port); it != from.end()) from.erase(it);
    }
    std::vector<std::string> names;
    for (auto& port : from) names.push_back(std::move(port.path));
    return names;
}

}  // namespace

PortsSeen compare_ports(const std::vector<ListedPort>& known,
                        const std::vector<ListedPort>& current) {
    return PortsSeen{.added = without(current, known), .left = without(known, current)};
}

}  // namespace updater
