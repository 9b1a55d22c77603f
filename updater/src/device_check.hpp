#pragma once
// Serving a newly found port: connect, ask who the device is, pick its image and act on its mode.

#include <optional>
#include <string>
#include <vector>

#include "outcome.hpp"
#include "talvex/file.hpp"
#include "talvex/protocol/update.hpp"
#include "talvex_sp/drone.hpp"
#include "updater/environment.hpp"
#include "updater/service_record.hpp"
#include "voice.hpp"

namespace updater {

inline constexpr std::int64_t information_window_ms = 1200;

// The device's Information: the first that says Ready or Update, else the last one received in
// the window, else the initial values. Empty when a report could not be delivered.
std::optional<talvex::protocol::Information> check_device_information(
    talvex_sp::Drone& link, Voice& voice, const talvex::clock::Source& monotonic);

// Notes in `record` who the device is, the image acted on and the resends.
Outcome serve_device(const std::string& port, const Environment& environment,
                     const std::vector<talvex::file::EncryptedBinary>& catalogue, Voice& voice,
                     ServiceRecord& record);

}  // namespace updater
