#include "catalogue/followed_folder.hpp"

#include "catalogue/catalogue_read.hpp"
#include "idle/stamp.hpp"
#include "updater/firmware_folder.hpp"

namespace updater {

FollowedFolder::FollowedFolder(const Environment& environment, EventQueue& events)
    : environment_(environment),
      watch_(firmware_folder(environment).value_or(""), environment.monotonic()) {
    read(events);
}

void FollowedFolder::read(EventQueue& events) {
    auto read = read_catalogue(environment_);
    std::optional<talvex::clock::Nanos> look_again_at;
    // The settle moment is on the wall clock; the watch waits on the monotonic one.
    if (read.look_again_at) {
        look_again_at = environment_.monotonic() + (*read.look_again_at - environment_.wall());
    }
    watch_.set_look_again_at(look_again_at);
    catalogue_ = std::move(read.catalogue);
    events.push(stamped(environment_, "", std::move(read.listing)));
    // A folder whose files are still being written is not called empty before they settle.
    if (empty() && look_again_at) return;
    // The first word tells only an empty folder; later ones tell each change either way.
    if (told_empty_ ? *told_empty_ != empty() : empty()) {
        events.push(stamped(environment_, "", FolderEmpty{empty()}));
    }
    told_empty_ = empty();
}

}  // namespace updater
