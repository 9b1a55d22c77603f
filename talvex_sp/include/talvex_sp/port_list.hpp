#pragma once
// Listing the serial ports present (hardware-backed tty devices) by their device node paths.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace talvex_sp {

// A serial port as one listing found it.
struct ListedPort {
    std::string path;  // the device node, "/dev/ttyUSB0"
    // Which plugging of a device this is: the kernel makes a port's device entry afresh each time
    // a device comes, so a device pulled out and another plugged in under the same path differ
    // here, even when no listing saw the path missing in between. 0 where unknown.
    std::uint64_t plugging = 0;

    bool operator==(const ListedPort&) const = default;
};

// Device node paths in enumeration order, or empty when udev fails.
std::optional<std::vector<std::string>> list_ports();
// The same ports, each with its plugging.
std::optional<std::vector<ListedPort>> list_pluggings();

using PortLister = std::function<std::optional<std::vector<ListedPort>>()>;

// A lister that asks `list` again only when the entries of `class_folder` (the kernel's tty class
// folder) have changed since its last successful listing, and otherwise gives that listing again.
// Listing every tty through udev costs milliseconds on a board with dozens of consoles, and the
// engine lists ten times a second; a port coming or going always changes that folder.
PortLister watched_port_lister(std::string class_folder = "/sys/class/tty",
                               PortLister list = list_pluggings);

}  // namespace talvex_sp
