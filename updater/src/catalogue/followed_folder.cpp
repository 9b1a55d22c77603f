#include "catalogue/followed_folder.hpp"

#include <malloc.h>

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
    auto read = read_catalogue(environment_, known_);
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

void FollowedFolder::return_released_memory() {
    // Freed images would stay resident otherwise: once glibc has seen one large block freed, it
    // serves the next ones from its arenas instead of mapping each on its own, and an arena keeps
    // the pages of freed blocks until trimmed.
    if (known_.released_any()) malloc_trim(0);
}

}  // namespace updater
