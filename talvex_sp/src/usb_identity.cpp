// udev side of the update record: the USB parent of a serial port's device node, and the path of
// the port it is plugged into.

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
    const Owned<udev> context(udev_new());
    if (!context) return {};
    // The ports the engine serves are device nodes named after their tty: /dev/ttyUSB0.
    const std::string name = std::filesystem::path(port).filename().string();
    const Owned<udev_device> tty(
        udev_device_new_from_subsystem_sysname(context.get(), "tty", name.c_str()));
    if (!tty) return {};
    UsbIdentity identity;
    identity.socket = short_socket(text(udev_device_get_property_value(tty.get(), "ID_PATH")));
    // The parent belongs to the tty device and goes with it.
    udev_device* usb =
        udev_device_get_parent_with_subsystem_devtype(tty.get(), "usb", "usb_device");
    if (usb == nullptr) return identity;
    identity.serial = text(udev_device_get_sysattr_value(usb, "serial"));
    identity.vendor = text(udev_device_get_sysattr_value(usb, "idVendor"));
    identity.product = text(udev_device_get_sysattr_value(usb, "idProduct"));
    return identity;
}

std::string short_socket(std::string_view id_path) {
    // udev writes the USB part as "usb-0:" + the port chain + ":" + configuration.interface.
    constexpr std::string_view usb = "usb-0:";
    const auto start = id_path.rfind(usb);
    if (start == std::string_view::npos) return std::string(id_path);
    std::string_view ports = id_path.substr(start + usb.size());
    if (const auto interface = ports.find(':'); interface != std::string_view::npos) {
        ports = ports.substr(0, interface);
    }
    return ports.empty() ? std::string(id_path) : std::string(ports);
}

}  // namespace talvex_sp
