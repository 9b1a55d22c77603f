/*
 * Maps each Ending to a fixed name and a wording for people, both read from one table indexed by
 * the enum's value. Several endings share a wording, such as port_in_use and failed_to_connect, so
 * only the name tells them apart.
 */
#include <array>

#include "updater/service_events.hpp"

namespace updater {
namespace {

struct Words {
    std::string_view name;
    std::string_view text;
};

// In the order of the enum.
constexpr std::array<Words, 13> words = {{
    {"completed", "Update Complete"},
    {"already_complete", "Update Complete"},
    {"early_complete", "Device said Complete early"},
    {"application_mode", "Reconnect with bootloader mode"},
    {"no_image_for_model", "Can't find available firmware file"},
    {"no_answer", "No answer from the device"},
    {"unknown_model", "Unknown device model"},
    {"failed_to_connect", "Failed to Connect"},
    {"port_in_use", "Failed to Connect"},
    {"disconnected", "Device disconnected"},
    {"time_limit", "Update not completed"},
    {"not_completed", "Update not completed"},
    {"stopped", "Update stopped"},
}};
// An ending added before Stopped without a row here stops the build. Rows in the wrong order would
// still compile.
static_assert(words.size() == static_cast<std::size_t>(Ending::Stopped) + 1);

// A value beyond the table reads as NotCompleted instead of indexing past its end.
const Words& words_of(Ending ending) {
    const auto index = static_cast<std::size_t>(ending);
    return words[index < words.size() ? index : static_cast<std::size_t>(Ending::NotCompleted)];
}

}  // namespace

std::string_view ending_name(Ending ending) { return words_of(ending).name; }

std::string_view ending_text(Ending ending) { return words_of(ending).text; }

}  // namespace updater
