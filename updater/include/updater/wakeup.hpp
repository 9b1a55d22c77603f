#pragma once
// A counting wake-up signal on an eventfd: notify from any thread, wait in one. Its descriptor can
// also be polled together with others.

#include <chrono>
#include <memory>
#include <optional>

#include "talvex/result.hpp"
#include "talvex/unique_fd.hpp"

namespace updater::channel {

class Wakeup {
public:
    // A new signal, or why the kernel would not give one.
    static talvex::Result<std::shared_ptr<Wakeup>> create();

    explicit Wakeup(talvex::UniqueFd fd) : fd_(std::move(fd)) {}
    Wakeup(const Wakeup&) = delete;
    Wakeup& operator=(const Wakeup&) = delete;

    void notify();
    // Waits until notified (or the time-out passes, when given), then clears the signal.
    // True when notified.
    bool wait(std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    // Clears the signal without waiting; true when it was set.
    bool take();
    int fd() const { return fd_.get(); }

private:
    talvex::UniqueFd fd_;
};

}  // namespace updater::channel
