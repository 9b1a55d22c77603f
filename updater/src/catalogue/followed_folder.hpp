#pragma once
// The firmware folder as the engine follows it: read into a new snapshot when the kernel tells of
// a change or when a file not settled yet could have settled, never by sleeping on it. Each read
// is told (CatalogueRead), and so is the folder becoming empty or holding images again. Only the
// files that changed are read again; the images that did not are shared with the last snapshot.

#include <optional>

#include "catalogue/catalogue_snapshot.hpp"
#include "catalogue/folder_watch.hpp"
#include "catalogue/known_files.hpp"
#include "talvex/clock.hpp"
#include "updater/environment.hpp"
#include "updater/event_queue.hpp"

namespace updater {

class FollowedFolder {
public:
    // Watches the folder from now on (before it is first read, so no change is missed) and reads
    // it: FolderEmpty{true} is told when it holds no image.
    FollowedFolder(const Environment& environment, EventQueue& events);

    // Readable when the folder may have changed; -1 without a watch.
    int fd() const { return watch_.fd(); }
    // On the monotonic clock: when to read again although the kernel tells nothing.
    std::optional<talvex::clock::Nanos> look_again_at() const { return watch_.look_again_at(); }
    // True when the folder is to be read again now.
    bool due() { return watch_.due(environment_.monotonic()); }
    // Reads it into a new snapshot; the services still running keep the one they started with.
    void read(EventQueue& events);
    // Gives the memory of the images no snapshot holds any more back to the system; for after
    // snapshots were let go (a new read, a service ended).
    void return_released_memory();

    const SharedCatalogue& catalogue() const { return catalogue_; }
    bool empty() const { return catalogue_->images.empty(); }

private:
    const Environment& environment_;
    FolderWatch watch_;
    KnownFiles known_;
    SharedCatalogue catalogue_;
    std::optional<bool> told_empty_;  // what FolderEmpty said last; none before it was first due
};

}  // namespace updater
