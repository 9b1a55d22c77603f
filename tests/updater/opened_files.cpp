/*
 * Collects the names of files opened in a folder through an inotify watch set up by the
 * constructor. Events queue in the kernel until take() drains them, and repeated opens of one file
 * merge into one name.
 */
#include "opened_files.hpp"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

namespace updater_test {

OpenedFiles::OpenedFiles(const std::filesystem::path& folder)
    : inotify_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    ::inotify_add_watch(inotify_.get(), folder.c_str(), IN_OPEN);
}

std::set<std::string> OpenedFiles::take() {
    std::set<std::string> names;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(inotify_.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // The descriptor is non-blocking, so an empty queue ends the loop here with EAGAIN.
        if (got <= 0) return names;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // The folder's own opening (to list it) comes without a name.
            if (event->len > 0) names.insert(event->name);
            // The name's length varies, padding included, so the step must add len.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

}  // namespace updater_test
