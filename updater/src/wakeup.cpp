#include "updater/wakeup.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace updater::channel {

Wakeup::Wakeup() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (fd_ < 0) std::abort();
}

Wakeup::~Wakeup() { ::close(fd_); }

void Wakeup::notify() {
    const std::uint64_t one = 1;
    // A full counter (never reached in practice) still leaves the signal set.
    [[maybe_unused]] auto written = ::write(fd_, &one, sizeof one);
}

bool Wakeup::wait(std::optional<std::chrono::milliseconds> timeout) {
    pollfd entry{fd_, POLLIN, 0};
    const int wait_ms = timeout ? static_cast<int>(timeout->count()) : -1;
    int ready = 0;
    do {
        ready = ::poll(&entry, 1, wait_ms);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) return false;
    std::uint64_t count = 0;
    [[maybe_unused]] auto got = ::read(fd_, &count, sizeof count);
    return true;
}

}  // namespace updater::channel
