#pragma once
// The one rule for what in the firmware folder is an image. The catalogue and velkar_fwinfo both
// look through it, so the inspector always says what the updater will do with a file.
//
// Only a regular file (links followed) is opened, without blocking, and only when its size is one
// an image can have; no more than that size is read. It is taken once it has settled: unchanged
// across the read and last changed at least a second ago.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "talvex/clock.hpp"
#include "talvex/file.hpp"

namespace updater {

enum class EntryKind : std::uint8_t {
    Image,            // taken
    NameNotUtf8,      // the path is not UTF-8 text
    Missing,          // no such file
    DanglingLink,     // a link to nothing
    LinkLoop,         // links that never reach a file
    Folder,           // subfolders are not looked into
    Fifo,             // never opened: opening it could wait for a writer for good
    CharacterDevice,  // never opened: a device may act on being opened or never end
    BlockDevice,      // never opened, like any device
    Socket,           // cannot be opened as a file
    Unreadable,       // could not be reached, opened or read (error holds errno)
    TooSmall,         // 16 bytes or fewer: a header and nothing behind it
    TooLarge,         // too many blocks for the 16-bit block index
    NotSettled,       // still changing, or changed less than a second ago
};

struct EntryLook {
    EntryKind kind = EntryKind::Missing;
    std::optional<talvex::file::EncryptedBinary> image;  // Image only
    std::uint64_t size = 0;                              // size seen, once the file was opened
    int error = 0;                                       // Unreadable: errno, 0 for a short read
    std::optional<talvex::clock::Nanos> settles_at;      // NotSettled: wall time to look again
};

using Sleep = std::function<void(std::chrono::milliseconds)>;

// Looks at each path, in order, for the image inspector (the engine itself never sleeps on the
// folder). A file that is not settled yet gets one more look once it may be
// (under two seconds later, through `sleep`), so a copy that has just ended is taken; one that is
// still going on stays NotSettled with the moment to look again.
std::vector<EntryLook> look_at_entries(const std::vector<std::string>& paths,
                                       const talvex::clock::Source& wall_now, const Sleep& sleep);

}  // namespace updater
