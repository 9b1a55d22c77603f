#include "catalogue/folder_watch.hpp"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>

namespace updater {
namespace {

using talvex::clock::Nanos;
constexpr Nanos retry_interval = std::chrono::seconds(1);
// A copy writes many times a second; the folder is read at most this often meanwhile.
constexpr Nanos shortest_interval = std::chrono::milliseconds(100);

// Entries coming, going, written or changing rights, and the folder itself going away. Opening
// and reading are left out, so the catalogue's own reads wake nobody.
constexpr std::uint32_t folder_events = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                        IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF |
                                        IN_MOVE_SELF | IN_ONLYDIR;

}  // namespace

FolderWatch::FolderWatch(std::string folder, Nanos now)
    : folder_(std::move(folder)),
      inotify_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
      retry_at_(now + retry_interval) {
    arm();
}

bool FolderWatch::arm() {
    if (!inotify_.valid()) return false;
    watch_ = ::inotify_add_watch(inotify_.get(), folder_.c_str(), folder_events);
    return watch_ >= 0;
}

bool FolderWatch::changed() {
    if (!inotify_.valid()) return false;
    alignas(inotify_event) char buffer[4096];
    bool any = false;
    for (;;) {
        const ssize_t got = ::read(inotify_.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return any;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Events of a watch given up (the folder moved away) say nothing about the folder.
            if (event->wd == watch_ || (event->mask & IN_Q_OVERFLOW) != 0) any = true;
            // The folder was removed or moved away: its path is watched again once it holds a
            // folder.
            if (event->wd == watch_ && (event->mask & (IN_IGNORED | IN_MOVE_SELF)) != 0) {
                ::inotify_rm_watch(inotify_.get(), watch_);
                watch_ = -1;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

std::optional<Nanos> FolderWatch::look_again_at() const {
    std::optional<Nanos> moment = settle_at_;
    const auto sooner = [&moment](Nanos other) {
        moment = std::min(moment.value_or(other), other);
    };
    if (watch_ < 0) sooner(retry_at_);
    if (pending_) sooner(next_read_at_);
    return moment;
}

bool FolderWatch::due(Nanos now) {
    pending_ = changed() || pending_;
    if (watch_ < 0 && now >= retry_at_) {
        retry_at_ = now + retry_interval;
        // Without inotify at all the folder is read every second instead.
        pending_ = arm() || !inotify_.valid() || pending_;
    }
    if (settle_at_ && now >= *settle_at_) {
        settle_at_.reset();
        pending_ = true;
    }
    if (!pending_ || now < next_read_at_) return false;
    pending_ = false;
    next_read_at_ = now + shortest_interval;
    return true;
}

}  // namespace updater
