#pragma once
// Serving a newly found port: connect, ask who the device is, pick its image and act on its mode.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "outcome.hpp"
#include "talvex/file.hpp"
#include "talvex/protocol/update.hpp"
#include "talvex_sp/link.hpp"
#include "updater/environment.hpp"
#include "updater/service_record.hpp"
#include "voice.hpp"

namespace updater {

inline constexpr std::int64_t information_window_ms = 1200;
// How often a port that cannot be opened yet is tried again within the information window.
inline constexpr std::chrono::milliseconds open_retry{20};

// The device's Information: the first that says Ready or Update, else the last one received in
// the window, else the initial values. An outcome instead when the service ends here (the
// device went, or a report could not be delivered).
std::variant<talvex::protocol::Information, Outcome> check_device_information(
    talvex_sp::Link& link, Voice& voice, const Environment& environment);

// Notes in `record` who the device is, the image acted on and the resends.
Outcome serve_device(const std::string& port, const Environment& environment,
                     const std::vector<talvex::file::EncryptedBinary>& catalogue, Voice& voice,
                     ServiceRecord& record);

}  // namespace updater
