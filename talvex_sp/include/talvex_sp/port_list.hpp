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

}  // namespace talvex_sp
