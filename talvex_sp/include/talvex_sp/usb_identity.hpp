#pragma once
// The USB device behind a serial port, as udev knows it: for telling devices apart in records,
// and for naming the hub socket a device sits in.

#include <string>
#include <string_view>

namespace talvex_sp {

struct UsbIdentity {
    std::string serial;
    std::string vendor;   // idVendor, e.g. "0483"
    std::string product;  // idProduct
    std::string socket;   // the USB port path, short (see short_socket): "1.3"
};

// Empty fields where the port is no USB device or udev does not know one.
UsbIdentity find_usb_identity(const std::string& port);

// udev's ID_PATH of a serial port, short: for a USB port the chain of hub ports from the root
// ("pci-0000:00:14.0-usb-0:1.3:1.0" gives "1.3"), which stays the same whatever the device's
// speed or the kernel's bus numbering; any other path as it is; empty without one.
std::string short_socket(std::string_view id_path);

}  // namespace talvex_sp
