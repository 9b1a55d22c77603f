// udev side of the update record: the USB parent of a serial port's device node.

#include "talvex_sp/usb_identity.hpp"

#include <filesystem>

#include "udev_owned.hpp"

namespace talvex_sp {
namespace {

template <typename Handle>
using Owned = detail::UdevOwned<Handle>;

std::string text(const char* value) { return value == nullptr ? std::string() : value; }

}  // namespace

UsbIdentity find_usb_identity(const std::string& port) {
    const auto lock = detail::lock_udev();
    const Owned<udev> context(udev_new());
    if (!context) return {};
    // The ports the engine serves are device nodes named after their tty: /dev/ttyUSB0.
    const std::string name = std::filesystem::path(port).filename().string();
    const Owned<udev_device> tty(
        udev_device_new_from_subsystem_sysname(context.get(), "tty", name.c_str()));
    if (!tty) return {};
    // The parent belongs to the tty device and goes with it.
    udev_device* usb =
        udev_device_get_parent_with_subsystem_devtype(tty.get(), "usb", "usb_device");
    if (usb == nullptr) return {};
    return UsbIdentity{text(udev_device_get_sysattr_value(usb, "serial")),
                       text(udev_device_get_sysattr_value(usb, "idVendor")),
                       text(udev_device_get_sysattr_value(usb, "idProduct"))};
}

}  // namespace talvex_sp
