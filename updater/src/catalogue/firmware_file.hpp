#pragma once
// One look at one file of the firmware folder, by the rule of firmware_entries.hpp; its name is
// checked by the caller.

#include <optional>
#include <string>

#include "catalogue/file_identity.hpp"
#include "talvex/clock.hpp"
#include "updater/firmware_entries.hpp"

namespace updater {

// The header of the file, when it is a regular file of a size an image can have; the rest of the
// file is not read, so choosing among many images costs 16 bytes each.
std::optional<talvex::file::EncryptedBinaryHeader> read_header(const std::string& path);

// True when the file, in this state, counts as settled at wall time `now`: last changed at least
// a second before.
bool has_settled(const FileIdentity& file, talvex::clock::Nanos now);

struct FileLook {
    EntryLook look;
    FileIdentity identity;  // of the file as it was opened; unset when it was not
};

// The file's state as seen at wall time `now`: read whole and checked that it has settled. A file
// changed too recently to be taken is not read at all.
FileLook look_at_file(const std::string& path, talvex::clock::Nanos now);

}  // namespace updater
