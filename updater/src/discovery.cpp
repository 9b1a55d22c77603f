/*
 * Compares each listing of the serial ports with the one before to find which ports came and which
 * went. The caller keeps the known list: take_port_snapshot can start it, and each successful poll
 * replaces it.
 */
#include "discovery.hpp"

#include <algorithm>

namespace updater {

std::vector<std::string> take_port_snapshot(const talvex_sp::PortLister& list_ports) {
    return list_ports().value_or(std::vector<std::string>{});
}

std::optional<PortsSeen> look_at_ports(std::vector<std::string>& known_ports,
                                       const talvex_sp::PortLister& list_ports, Voice& voice) {
    auto current = list_ports();
    // The known list stays as it was, so the next poll compares against the last listing that
    // worked.
    if (!current) return std::nullopt;
    if (current->size() != known_ports.size()) {
        voice.say(Note::PortCount, "Number of serialport: " + std::to_string(current->size()));
    }
    // Names are matched one for one: a name listed twice where it was once counts as new.
    PortsSeen seen;
    // Both copies start full and lose one entry per match: from {A, B} to {A, C, D}, left ends as
    // {B} and fresh as {C, D}.
    seen.left = known_ports;
    auto fresh = *current;
    for (const auto& port : *current) {
        if (auto it = std::ranges::find(seen.left, port); it != seen.left.end())
            seen.left.erase(it);
    }
    for (const auto& known : known_ports) {
        if (auto it = std::ranges::find(fresh, known); it != fresh.end()) fresh.erase(it);
    }
    if (current->size() > known_ports.size()) seen.added = std::move(fresh);
    // Comes last because the move empties the listing that the steps above still read.
    known_ports = std::move(*current);
    return seen;
}

std::optional<std::string> lookup_new_device(std::vector<std::string>& known_ports,
                                             const talvex_sp::PortLister& list_ports,
                                             Voice& voice) {
    const auto seen = look_at_ports(known_ports, list_ports, voice);
    if (!seen || seen->added.empty()) return std::nullopt;
    return seen->added.front();
}

}  // namespace updater
