/*
 * Turns a non-blocking eventfd into a wakeup signal: notify adds to its counter and take resets it
 * to zero, so three notifies before one take give a single wakeup.
 */
#include "updater/wakeup.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace updater::channel {

talvex::Result<std::shared_ptr<Wakeup>> Wakeup::create() {
    talvex::UniqueFd fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!fd.valid()) return talvex::Error{std::string("eventfd: ") + std::strerror(errno)};
    return std::make_shared<Wakeup>(std::move(fd));
}

void Wakeup::notify() {
    const std::uint64_t one = 1;
    // A full counter (never reached in practice) still leaves the signal set.
    [[maybe_unused]] auto written = ::write(fd_.get(), &one, sizeof one);
}

bool Wakeup::take() {
    std::uint64_t count = 0;
    // With the counter at zero, read fails at once instead of blocking.
    return ::read(fd_.get(), &count, sizeof count) == sizeof count;
}

bool Wakeup::wait(std::optional<std::chrono::milliseconds> timeout) {
    // Handled apart because poll would treat a negative timeout as endless.
    if (timeout && timeout->count() <= 0) return take();
    pollfd entry{fd_.get(), POLLIN, 0};
    const int wait_ms = timeout ? static_cast<int>(timeout->count()) : -1;
    int ready = 0;
    do {
        ready = ::poll(&entry, 1, wait_ms);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) return false;
    // Resets the counter, or the next wait would return immediately.
    take();
    return true;
}

}  // namespace updater::channel
