#include "discovery.hpp"

#include <algorithm>

namespace updater {

std::vector<std::string> take_port_snapshot(const talvex_sp::PortLister& list_ports) {
    return list_ports().value_or(std::vector<std::string>{});
}

std::optional<std::string> lookup_new_device(std::vector<std::string>& known_ports,
                                             const talvex_sp::PortLister& list_ports,
                                             Voice& voice) {
    auto current = list_ports();
    if (!current) return std::nullopt;
    if (current->size() != known_ports.size()) {
        voice.say(Note::PortCount, "Number of serialport: " + std::to_string(current->size()));
    }
    if (current->size() <= known_ports.size()) {
        known_ports = std::move(*current);
        return std::nullopt;
    }
    auto fresh = *current;
    for (const auto& known : known_ports) {
        if (auto it = std::find(fresh.begin(), fresh.end(), known); it != fresh.end())
            fresh.erase(it);
    }
    known_ports = std::move(*current);
    if (fresh.empty()) return std::nullopt;
    return fresh.front();
}

}  // namespace updater
