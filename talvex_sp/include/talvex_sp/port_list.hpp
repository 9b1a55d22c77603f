#pragma once
// Listing the serial ports present (hardware-backed tty devices) by their device node paths.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace talvex_sp {

// Device node paths in enumeration order, or empty when udev fails.
std::optional<std::vector<std::string>> list_ports();

using PortLister = std::function<std::optional<std::vector<std::string>>()>;

// A lister that asks `list` again only when the entries of `class_folder` (the kernel's tty class
// folder) have changed since its last successful listing, and otherwise gives that listing again.
// Listing every tty through udev costs milliseconds on a board with dozens of consoles, and the
// engine lists ten times a second; a port coming or going always changes that folder.
PortLister watched_port_lister(std::string class_folder = "/sys/class/tty",
                               PortLister list = list_ports);

}  // namespace talvex_sp
