#pragma once
// udev handles owned like any other resource: released once, on every path. libudev is not
// thread-safe, so one thread at a time calls it: the engine thread (or a program before it makes
// one), never a service.

#include <libudev.h>

#include <memory>

namespace talvex_sp::detail {

struct UdevRelease {
    void operator()(udev* handle) const { udev_unref(handle); }
    void operator()(udev_enumerate* handle) const { udev_enumerate_unref(handle); }
    void operator()(udev_device* handle) const { udev_device_unref(handle); }
    void operator()(udev_monitor* handle) const { udev_monitor_unref(handle); }
};
template <typename Handle>
using UdevOwned = std::unique_ptr<Handle, UdevRelease>;

}  // namespace talvex_sp::detail
