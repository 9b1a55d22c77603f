#pragma once
// The words both programs use for the facts of a service, as the product has always shown them.

#include <cstdint>
#include <string>

#include "updater/service_events.hpp"

namespace updater {

// "VelkarDroneP5"
std::string model_text(const Identified& identified);
// "21.1.5 -> 21.3.28": the device's version, then the image's.
std::string versions_text(const talvex::system::Version& device,
                          const talvex::system::Version& image);
// "Received Information" followed at once by the message's text form.
std::string information_text(const talvex::protocol::Information& information);
// What a device says of itself in the middle of a transfer, in words: "Device reports: updating".
std::string device_reports_text(const talvex::protocol::Information& information);
// "UpdateLocation" followed by the message's text form, " / " and the block count.
std::string location_text(const talvex::protocol::UpdateLocation& location,
                          std::uint16_t block_count);

}  // namespace updater
