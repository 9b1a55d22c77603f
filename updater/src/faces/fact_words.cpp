#include "updater/fact_words.hpp"

namespace updater {

std::string model_text(const Identified& identified) {
    return talvex::system::to_string(identified.model);
}

std::string versions_text(const talvex::system::Version& device,
                          const talvex::system::Version& image) {
    return talvex::system::to_dotted_string(device) + " -> " +
           talvex::system::to_dotted_string(image);
}

std::string information_text(const talvex::protocol::Information& information) {
    return "Received Information" + talvex::protocol::to_string(information);
}

std::string location_text(const talvex::protocol::UpdateLocation& location,
                          std::uint16_t block_count) {
    return "UpdateLocation" + talvex::protocol::to_string(location) + " / " +
           std::to_string(block_count);
}

}  // namespace updater
