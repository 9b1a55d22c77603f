// Hot-plug events raised by hand, on an eventfd.

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "talvex_sp/hotplug.hpp"

namespace talvex_sp {
namespace {

// Borrows the announcer's descriptor and never closes it, so the PortAnnouncer must outlive this
// object.
class AnnouncedEvents final : public PortEvents {
public:
    explicit AnnouncedEvents(int fd) : fd_(fd) {}
    int fd() const override { return fd_; }
    // Reading resets the eventfd's counter, so three announcements before one call give a single
    // true. With none pending the non-blocking read fails, which gives false.
    bool take_events() override {
        std::uint64_t count = 0;
        return ::read(fd_, &count, sizeof count) == sizeof count && count > 0;
    }

private:
    int fd_;
};

}  // namespace

talvex::Result<PortAnnouncer> PortAnnouncer::create() {
    talvex::UniqueFd fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!fd.valid()) return talvex::Error{std::string("eventfd: ") + std::strerror(errno)};
    return PortAnnouncer(std::move(fd));
}

void PortAnnouncer::announce() const {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(fd_.get(), &one, sizeof one);
}

// Each object returned shares the one counter: an announcement taken through one is not seen by
// the others.
std::unique_ptr<PortEvents> PortAnnouncer::events() const {
    return std::make_unique<AnnouncedEvents>(fd_.get());
}

}  // namespace talvex_sp
