#pragma once
// Tells the engine when to read the firmware folder again: the kernel reports a change in it
// (inotify), or a moment the catalogue set (a file not settled yet) has come. Nothing is read
// while nothing changes, however much the folder holds.
//
// For a poll loop: poll fd() for reading, wake at look_again_at() at the latest, and read the
// folder when due() says so.

#include <optional>
#include <string>

#include "talvex/clock.hpp"
#include "talvex/unique_fd.hpp"

namespace updater {

class FolderWatch {
public:
    // Watches `folder` from now on; `now` is on the engine's monotonic clock.
    FolderWatch(std::string folder, talvex::clock::Nanos now);

    // Readable when the folder may have changed; -1 only when the kernel gave no watch at all.
    int fd() const { return inotify_.get(); }
    // Drains what the kernel reported, without waiting; true when the folder changed since the
    // last call.
    bool changed();
    // When to look again although nothing more is reported: a file not settled yet, a folder that
    // could not be watched yet (missing, not readable; every second), or a change that came less
    // than 100 ms after the last read.
    std::optional<talvex::clock::Nanos> look_again_at() const;
    // The catalogue's moment for files that were not settled yet (none: every file was).
    void set_look_again_at(std::optional<talvex::clock::Nanos> moment) { settle_at_ = moment; }
    // True when the folder is to be read again now: it changed, or the look-again moment came.
    // Reads are at least 100 ms apart, so a copy going on costs a few reads, not one per write.
    bool due(talvex::clock::Nanos now);

private:
    bool arm();

    std::string folder_;
    talvex::UniqueFd inotify_;
    int watch_ = -1;
    std::optional<talvex::clock::Nanos> settle_at_;
    talvex::clock::Nanos retry_at_;  // while there is no watch on the folder
    talvex::clock::Nanos next_read_at_{};
    bool pending_ = false;  // a change not read yet
};

}  // namespace updater
