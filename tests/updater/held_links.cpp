/*
 * Provides links that transfer nothing and only wait for their end. open() gives each link the
 * port's cut signal and a fresh hang-up signal, and wait() sleeps on both until one is readable.
 * hang_up() notifies the signal currently stored for the port, so it reaches the link opened last.
 */
#include "held_links.hpp"

#include <poll.h>

#include <array>

namespace updater_test {
namespace {

bool readable(int fd) {
    // A zero timeout makes this a look without waiting, and it consumes nothing: once raised, a
    // signal still reads as raised on the next call.
    pollfd entry{fd, POLLIN, 0};
    return fd >= 0 && ::poll(&entry, 1, 0) > 0;
}

class HeldLink final : public talvex_sp::Link {
public:
    HeldLink(talvex_sp::CutSignal cut, std::shared_ptr<updater::channel::Wakeup> hang_up)
        : cut_(cut), hang_up_(std::move(hang_up)) {}

    bool is_connected() const override { return true; }
    talvex::protocol::Data check() override { return talvex::protocol::None{}; }
    bool send(std::span<const std::uint8_t>) override { return !gone(); }
    bool request(talvex::system::DeviceType, talvex::protocol::DataType) override {
        return !gone();
    }
    std::uint64_t get_time_passed_from_last_transfer() const override { return 0; }
    talvex::clock::Nanos time_last_transfer() const override { return {}; }
    // Held whatever the deadline: the service stays in its device check until the end comes.
    void wait(talvex::clock::Nanos) override {
        // poll skips entries with a negative descriptor, and the timeout of -1 means that only a
        // signal wakes it.
        std::array<pollfd, 2> watched{pollfd{cut_.fd, POLLIN, 0},
                                      pollfd{hang_up_->fd(), POLLIN, 0}};
        while (!gone()) ::poll(watched.data(), watched.size(), -1);
    }
    bool gone() const override { return readable(cut_.fd) || readable(hang_up_->fd()); }

private:
    talvex_sp::CutSignal cut_;
    // Shared with the map, so the descriptor stays open for this link after open() erases the
    // port's entry.
    std::shared_ptr<updater::channel::Wakeup> hang_up_;
};

}  // namespace

std::shared_ptr<updater::channel::Wakeup> HeldLinks::hang_up_of(const std::string& port) {
    std::lock_guard lock(mutex_);
    auto& signal = hang_ups_[port];
    if (!signal) signal = updater::channel::Wakeup::create().value();
    return signal;
}

std::unique_ptr<talvex_sp::Link> HeldLinks::open(const std::string& port,
                                                 talvex_sp::CutSignal cut) {
    bool past_cut = false;
    // A port plugged again is a new device, not hung up.
    {
        // The lock must end with this block, because hang_up_of() takes the same non-recursive
        // mutex. Erasing the entry also drops a hang-up told before this opening.
        std::lock_guard lock(mutex_);
        hang_ups_.erase(port);
        past_cut = past_cut_[port];
    }
    // Deaf to its cut, it ends only when hung up.
    return std::make_unique<HeldLink>(past_cut ? talvex_sp::CutSignal{} : cut, hang_up_of(port));
}

void HeldLinks::hang_up(const std::string& port) { hang_up_of(port)->notify(); }

void HeldLinks::hold_past_cut(const std::string& port) {
    std::lock_guard lock(mutex_);
    past_cut_[port] = true;
}

}  // namespace updater_test
