#pragma once
// A counting wake-up signal on an eventfd: notify from any thread, wait in one. Its descriptor can
// also be polled together with others.

#include <chrono>
#include <optional>

namespace updater::channel {

class Wakeup {
public:
    Wakeup();  // aborts only if the kernel refuses an eventfd
    ~Wakeup();
    Wakeup(const Wakeup&) = delete;
    Wakeup& operator=(const Wakeup&) = delete;

    void notify();
    // Waits until notified (or the time-out passes, when given), then clears the signal.
    // True when notified.
    bool wait(std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

}  // namespace updater::channel
