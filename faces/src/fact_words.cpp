/*
 * Puts facts and port state into the words that faces show. The functions keep no state and build
 * a new string on each call, and a value not yet known gives an empty text rather than a
 * placeholder, so a caller can join or test the result directly.
 */
#include "faces/fact_words.hpp"

#include <string_view>

namespace faces {

namespace {

// None, EndOfType and any number outside the enum reach the last return, so the result is never
// empty.
std::string_view mode_words(talvex::system::ModeUpdate mode) {
    using talvex::system::ModeUpdate;
    switch (mode) {
        case ModeUpdate::Ready:
            return "ready for an update";
        case ModeUpdate::Update:
            return "updating";
        case ModeUpdate::Complete:
            return "update complete";
        case ModeUpdate::Failed:
            return "update failed";
        case ModeUpdate::NotAvailable:
            return "no update possible";
        case ModeUpdate::RunApplication:
            return "running its application";
        case ModeUpdate::NotRegistered:
            return "not registered";
        case ModeUpdate::None:
        case ModeUpdate::EndOfType:
            break;
    }
    return "a state it does not name";
}

}  // namespace

std::string connecting_text(const std::string& port) { return "Connect to : " + port; }

// None means no model is known yet, and gives an empty text instead of the enum's own name.
std::string model_text(talvex::system::ModelNumber model) {
    return model == talvex::system::ModelNumber::None ? std::string()
                                                      : talvex::system::to_string(model);
}

std::string versions_text(const talvex::system::Version& device,
                          const talvex::system::Version& image) {
    return talvex::system::to_dotted_string(device) + " -> " +
           talvex::system::to_dotted_string(image);
}

// Empty until an image is chosen, even if the device's version is already known.
std::string versions_text(const PortState& port) {
    return port.image_version ? versions_text(port.device_version, *port.image_version)
                              : std::string();
}

std::string information_text(const talvex::protocol::Information& information) {
    return "Received Information" + talvex::protocol::to_string(information);
}

std::string device_reports_text(talvex::system::ModeUpdate mode) {
    return "Device reports: " + std::string(mode_words(mode));
}

std::string location_text(const talvex::protocol::UpdateLocation& location,
                          std::uint16_t block_count) {
    return "UpdateLocation" + talvex::protocol::to_string(location) + " / " +
           std::to_string(block_count);
}

// The label wins over the socket path; with neither, the result is empty.
std::string place_of(const PortState& port) {
    return port.socket_label.empty() ? port.socket : port.socket_label;
}

// Three updated and one not reads "Updated: 3  Not updated: 1", with two spaces between the
// halves.
std::string count_line(const Tally& tally) {
    return "Updated: " + std::to_string(tally.updated) +
           "  Not updated: " + std::to_string(tally.not_updated);
}

}  // namespace faces
