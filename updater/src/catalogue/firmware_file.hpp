#pragma once
// One look at one file of the firmware folder, by the rule of firmware_entries.hpp; its name is
// checked by the caller.

#include <optional>
#include <string>

#include "talvex/clock.hpp"
#include "updater/firmware_entries.hpp"

namespace updater {

// The header of the file, when it is a regular file of a size an image can have; the rest of the
// file is not read, so choosing among many images costs 16 bytes each.
std::optional<talvex::file::EncryptedBinaryHeader> read_header(const std::string& path);

// The file's state as seen at wall time `now`: read whole and checked that it has settled.
EntryLook look_at_file(const std::string& path, talvex::clock::Nanos now);

}  // namespace updater
