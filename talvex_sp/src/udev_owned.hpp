#pragma once
// udev handles owned like any other resource: released once, on every path; and the one lock
// that every udev call is made under.

#include <libudev.h>

#include <memory>
#include <mutex>

namespace talvex_sp::detail {

struct UdevRelease {
    void operator()(udev* handle) const { udev_unref(handle); }
    void operator()(udev_enumerate* handle) const { udev_enumerate_unref(handle); }
    void operator()(udev_device* handle) const { udev_device_unref(handle); }
    void operator()(udev_monitor* handle) const { udev_monitor_unref(handle); }
};
template <typename Handle>
using UdevOwned = std::unique_ptr<Handle, UdevRelease>;

// libudev is not thread-safe, even across contexts of its own: services look up their USB
// identity while the engine lists ports. Every udev call, releases included, is made holding
// this lock; take it before the first handle so that it is let go after the last release.
[[nodiscard]] std::unique_lock<std::mutex> lock_udev();

}  // namespace talvex_sp::detail
