/*
 * Hands out one process-wide mutex, already locked, for udev calls.
 */
#include "udev_owned.hpp"

namespace talvex_sp::detail {

std::unique_lock<std::mutex> lock_udev() {
    static std::mutex udev_calls;
    return std::unique_lock(udev_calls);
}

}  // namespace talvex_sp::detail
