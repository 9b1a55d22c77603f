// udev side of the update record: the USB parent of a serial port's device node.

#include "talvex_sp/usb_identity.hpp"

#include <libudev.h>

#include <filesystem>
#include <memory>

namespace talvex_sp {
namespace {

struct UdevRelease {
    void operator()(udev* handle) const { udev_unref(handle); }
    void operator()(udev_device* handle) const { udev_device_unref(handle); }
};
template <typename Handle>
using Owned = std::unique_ptr<Handle, UdevRelease>;

std::string attribute(udev_device* device, const char* name) {
    const char* value = udev_device_get_sysattr_value(device, name);
    return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

UsbIdentity find_usb_identity(const std::string& port) {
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
    return UsbIdentity{attribute(usb, "serial"), attribute(usb, "idVendor"),
                       attribute(usb, "idProduct")};
}

}  // namespace talvex_sp
