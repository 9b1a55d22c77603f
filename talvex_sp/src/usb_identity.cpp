// udev side of the update record: the USB parent of a serial port's device node.

#include "talvex_sp/usb_identity.hpp"

#include <libudev.h>
#include <sys/stat.h>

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
    struct stat node {};
    if (::stat(port.c_str(), &node) != 0 || !S_ISCHR(node.st_mode)) return {};
    const Owned<udev> context(udev_new());
    if (!context) return {};
    const Owned<udev_device> tty(udev_device_new_from_devnum(context.get(), 'c', node.st_rdev));
    if (!tty) return {};
    // The parent belongs to the tty device and goes with it.
    udev_device* usb =
        udev_device_get_parent_with_subsystem_devtype(tty.get(), "usb", "usb_device");
    if (usb == nullptr) return {};
    return UsbIdentity{attribute(usb, "serial"), attribute(usb, "idVendor"),
                       attribute(usb, "idProduct")};
}

}  // namespace talvex_sp
