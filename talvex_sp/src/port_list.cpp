// udev side of the serial link: which hardware-backed serial ports are present right now.

#include "talvex_sp/port_list.hpp"

#include <utility>

#include "udev_owned.hpp"

namespace talvex_sp {
namespace {

template <typename Handle>
using Owned = detail::UdevOwned<Handle>;

// Virtual consoles and pseudo-terminals have no parent device; real ports (USB, PCI, platform,
// Bluetooth) always do.
std::optional<std::string> hardware_node(udev* context, const char* syspath) {
    const Owned<udev_device> device(udev_device_new_from_syspath(context, syspath));
    if (!device || udev_device_get_parent(device.get()) == nullptr) return std::nullopt;
    const char* node = udev_device_get_devnode(device.get());
    if (node == nullptr) return std::nullopt;
    return std::string(node);
}

}  // namespace

std::optional<std::vector<std::string>> list_ports() {
    const auto lock = detail::lock_udev();
    const Owned<udev> context(udev_new());
    if (!context) return std::nullopt;
    const Owned<udev_enumerate> enumeration(udev_enumerate_new(context.get()));
    if (!enumeration || udev_enumerate_add_match_subsystem(enumeration.get(), "tty") < 0 ||
        udev_enumerate_scan_devices(enumeration.get()) < 0) {
        return std::nullopt;
    }
    std::vector<std::string> ports;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumeration.get())) {
        if (auto node = hardware_node(context.get(), udev_list_entry_get_name(entry))) {
            ports.push_back(std::move(*node));
        }
    }
    return ports;
}

}  // namespace talvex_sp
