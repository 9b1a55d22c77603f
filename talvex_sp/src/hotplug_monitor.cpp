// A udev monitor filtered on the tty subsystem.

#include <unistd.h>

#include <cstring>

#include "talvex_sp/hotplug.hpp"
#include "udev_owned.hpp"

namespace talvex_sp {
namespace {

template <typename Handle>
using Owned = detail::UdevOwned<Handle>;

class HotplugMonitor final : public PortEvents {
public:
    HotplugMonitor(Owned<udev> context, Owned<udev_monitor> monitor)
        : context_(std::move(context)), monitor_(std::move(monitor)) {}
    HotplugMonitor(const HotplugMonitor&) = delete;
    HotplugMonitor& operator=(const HotplugMonitor&) = delete;

    int fd() const override { return udev_monitor_get_fd(monitor_.get()); }

    // Drains the whole queue, since events left in it would keep the descriptor readable; the loop
    // ends when libudev hands back null. Other actions are consumed without being reported:
    // "change", "add", "change" gives true, a lone "change" gives false.
    bool take_events() override {
        bool ports_changed = false;
        while (const Owned<udev_device> device{udev_monitor_receive_device(monitor_.get())}) {
            const char* action = udev_device_get_action(device.get());
            if (action != nullptr &&
                (std::strcmp(action, "add") == 0 || std::strcmp(action, "remove") == 0)) {
                ports_changed = true;
            }
        }
        return ports_changed;
    }

private:
    // Declared before the monitor so that it is destroyed after it, as members go in reverse
    // order.
    Owned<udev> context_;
    Owned<udev_monitor> monitor_;
};

}  // namespace

talvex::Result<std::unique_ptr<PortEvents>> open_hotplug_monitor(const std::string& control_path) {
    // A monitor opens fine without a daemon and then stays silent for ever: look first.
    if (::access(control_path.c_str(), F_OK) != 0) {
        return talvex::Error{"no udev daemon runs here"};
    }
    Owned<udev> context(udev_new());
    if (!context) return talvex::Error{"udev cannot be reached"};
    // The "udev" source delivers events after the daemon has processed its rules, whereas "kernel"
    // would deliver them before the device node is sure to be set up.
    Owned<udev_monitor> monitor(udev_monitor_new_from_netlink(context.get(), "udev"));
    // The filter goes in before receiving starts, so no other subsystem's events get queued; the
    // null devtype matches any tty.
    if (!monitor ||
        udev_monitor_filter_add_match_subsystem_devtype(monitor.get(), "tty", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor.get()) < 0) {
        return talvex::Error{"no udev monitor can be had"};
    }
    return std::unique_ptr<PortEvents>(
        std::make_unique<HotplugMonitor>(std::move(context), std::move(monitor)));
}

}  // namespace talvex_sp
