#pragma once
// The words every face uses for a service's facts and a port's state, as the product has always
// shown them.

#include <cstdint>
#include <string>

#include "faces/bench.hpp"
#include "updater/service_events.hpp"

namespace faces {

// What a port waiting for a free place shows in its row.
inline constexpr const char* waiting_for_free_place = "Waiting for a free place";
inline constexpr const char* connected_text = "Connected";
inline constexpr const char* location_asked_text = "Check UpdateLocation";
inline constexpr const char* location_over_text = "Check update location";
inline constexpr const char* first_block_text = "Transfer first block";
inline constexpr const char* no_firmware_files = "No firmware files";

// "Connect to : /dev/ttyUSB0"
std::string connecting_text(const std::string& port);
// "VelkarDroneP5"; empty until the device named its model.
std::string model_text(talvex::system::ModelNumber model);
// "21.1.5 -> 21.3.28": the device's version, then the image's.
std::string versions_text(const talvex::system::Version& device,
                          const talvex::system::Version& image);
// The same for a port; empty until an image is chosen.
std::string versions_text(const PortState& port);
// "Received Information" followed at once by the message's text form.
std::string information_text(const talvex::protocol::Information& information);
// What a device says of itself in the middle of a transfer, in words: "Device reports: updating".
std::string device_reports_text(talvex::system::ModeUpdate mode);
// "UpdateLocation" followed by the message's text form, " / " and the block count.
std::string location_text(const talvex::protocol::UpdateLocation& location,
                          std::uint16_t block_count);
// How a row is called: its socket's label, else the socket, else nothing.
std::string place_of(const PortState& port);
// "Updated: 3  Not updated: 1": the day's count since the program started.
std::string count_line(const Tally& tally);

}  // namespace faces
