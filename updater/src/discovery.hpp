#pragma once
// Finding a newly plugged device: a serial port name that was not listed at the previous poll, at
// a moment when the list has grown.

#include <optional>
#include <string>
#include <vector>

#include "talvex_sp/port_list.hpp"
#include "voice.hpp"

namespace updater {

// The ports present now; none when the listing fails, so every port counts as new later.
std::vector<std::string> take_port_snapshot(const talvex_sp::PortLister& list_ports);

// What one poll of the port list found: the ports that appeared while the list grew, in list
// order, and the ports that left it.
struct PortsSeen {
    std::vector<std::string> added;
    std::vector<std::string> left;
};

// One poll; none when the listing fails. Updates `known_ports` unless the listing fails.
std::optional<PortsSeen> look_at_ports(std::vector<std::string>& known_ports,
                                       const talvex_sp::PortLister& list_ports, Voice& voice);

// One poll: the first new port name when the list has grown. Updates `known_ports` unless the
// listing fails.
std::optional<std::string> lookup_new_device(std::vector<std::string>& known_ports,
                                             const talvex_sp::PortLister& list_ports, Voice& voice);

}  // namespace updater
