#pragma once
// One look at one file of the firmware folder, by the rule of firmware_entries.hpp; its name is
// checked by the caller.

#include <string>

#include "talvex/clock.hpp"
#include "updater/firmware_entries.hpp"

namespace updater {

// The file's state as seen at wall time `now`.
EntryLook look_at_file(const std::string& path, talvex::clock::Nanos now);

}  // namespace updater
