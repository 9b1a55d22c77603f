// udev side of the serial link: which hardware-backed serial ports are present right now.

#include "talvex_sp/port_list.hpp"

#include <sys/stat.h>

#include <utility>

#include "udev_owned.hpp"

namespace talvex_sp {
namespace {

template <typename Handle>
using Owned = detail::UdevOwned<Handle>;

// Virtual consoles and pseudo-terminals have no parent device; real ports (USB, PCI, platform,
// Bluetooth) always do. The plugging is the inode of the device's folder in sysfs, which the
// kernel makes anew, with a new number, for each device that comes; a port whose folder is gone
// already has left and is not listed.
std::optional<ListedPort> hardware_port(udev* context, const char* syspath) {
    const Owned<udev_device> device(udev_device_new_from_syspath(context, syspath));
    if (!device || udev_device_get_parent(device.get()) == nullptr) return std::nullopt;
    const char* node = udev_device_get_devnode(device.get());
    struct stat folder {};
    if (node == nullptr || ::stat(syspath, &folder) != 0) return std::nullopt;
    return ListedPort{.path = node, .plugging = folder.st_ino};
}

}  // namespace

std::optional<std::vector<std::string>> list_ports() {
    auto listed = list_pluggings();
    if (!listed) return std::nullopt;
    std::vector<std::string> paths;
    for (auto& port : *listed) paths.push_back(std::move(port.path));
    return paths;
}

std::optional<std::vector<ListedPort>> list_pluggings() {
    const Owned<udev> context(udev_new());
    if (!context) return std::nullopt;
    const Owned<udev_enumerate> enumeration(udev_enumerate_new(context.get()));
    if (!enumeration || udev_enumerate_add_match_subsystem(enumeration.get(), "tty") < 0 ||
        udev_enumerate_scan_devices(enumeration.get()) < 0) {
        return std::nullopt;
    }
    std::vector<ListedPort> ports;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumeration.get())) {
        if (auto port = hardware_port(context.get(), udev_list_entry_get_name(entry))) {
            ports.push_back(std::move(*port));
        }
    }
    return ports;
}

}  // namespace talvex_sp
