/*
 * Bounds a ppoll by a nanosecond time-out, and reuses it with no wait to test one descriptor.
 */
#include "wait_readable.hpp"

#include <time.h>

#include "talvex_sp/link.hpp"

namespace talvex_sp {

bool wait_readable(std::span<pollfd> watched, std::chrono::nanoseconds timeout) {
    // ppoll refuses a negative time with EINVAL.
    if (timeout < std::chrono::nanoseconds(0)) timeout = std::chrono::nanoseconds(0);
    const timespec limit{.tv_sec = static_cast<time_t>(timeout.count() / 1'000'000'000),
                         .tv_nsec = static_cast<long>(timeout.count() % 1'000'000'000)};
    // A failed ppoll, EINTR included, returns -1 and reads as false.
    return ::ppoll(watched.data(), watched.size(), &limit, nullptr) > 0;
}

bool CutSignal::raised() const {
    if (fd < 0) return false;
    pollfd watched{.fd = fd, .events = POLLIN, .revents = 0};
    return wait_readable(std::span(&watched, 1), std::chrono::nanoseconds(0)) &&
           (watched.revents & POLLIN) != 0;
}

}  // namespace talvex_sp
