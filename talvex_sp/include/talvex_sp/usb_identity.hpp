#pragma once
// The USB device behind a serial port, as udev knows it: for telling devices apart in records.

#include <string>

namespace talvex_sp {

struct UsbIdentity {
    std::string serial;
    std::string vendor;   // idVendor, e.g. "0483"
    std::string product;  // idProduct
};

// Empty fields where the port is no USB device or udev does not know one.
UsbIdentity find_usb_identity(const std::string& port);

}  // namespace talvex_sp
