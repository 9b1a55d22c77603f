/*
 * Puts what is known about a device and its transfer into the words shown to the user or written
 * to a trace. The functions keep no state and build a new string from their arguments on each
 * call.
 */
#include "updater/fact_words.hpp"

#include <string_view>

namespace updater {

namespace {

// The views refer to string literals, so they stay valid after the return.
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
            // These two leave the switch for the general words below, and so does a value that
            // matches no enumerator.
            break;
    }
    return "a state it does not name";
}

}  // namespace

std::string model_text(const Identified& identified) {
    return talvex::system::to_string(identified.model);
}

// Both parameters have the same type, so the compiler does not catch a swap: the device's version
// comes first and the image's second, as the arrow reads.
std::string versions_text(const talvex::system::Version& device,
                          const talvex::system::Version& image) {
    return talvex::system::to_dotted_string(device) + " -> " +
           talvex::system::to_dotted_string(image);
}

std::string information_text(const talvex::protocol::Information& information) {
    return "Received Information" + talvex::protocol::to_string(information);
}

std::string device_reports_text(const talvex::protocol::Information& information) {
    // The view becomes a string first, because a literal and a string_view cannot be joined with
    // +.
    return "Device reports: " + std::string(mode_words(information.mode_update));
}

std::string location_text(const talvex::protocol::UpdateLocation& location,
                          std::uint16_t block_count) {
    // The block count follows the location's own text, so a count of 512 ends the line with " /
    // 512".
    return "UpdateLocation" + talvex::protocol::to_string(location) + " / " +
           std::to_string(block_count);
}

}  // namespace updater
