/*
 * Puts a FlashMemory on a scripted line. Each frame the line hears goes through hear(), which lets
 * the memory decide the answer and then sends it back on the same line or hangs up. Tests read the
 * result from two places: holds_image() asks the memory under mutex_, while updates() and
 * update_indexes() filter the frames the line has recorded.
 */
#include "flash_device.hpp"

namespace updater_test {

FlashDevice::FlashDevice(std::vector<std::uint8_t> image, FlashPlan plan,
                         ScriptedDevice::LineFault outgoing, ScriptedDevice::LineFault incoming)
    : memory_(std::move(image), std::move(plan)),
      line_([this](const Heard& heard, ScriptedDevice& line) { hear(heard, line); },
            std::move(outgoing), std::move(incoming)) {}

bool FlashDevice::holds_image() const {
    std::lock_guard lock(mutex_);
    return memory_.holds_image();
}

std::vector<talvex::protocol::Update> FlashDevice::updates() const {
    std::vector<talvex::protocol::Update> updates;
    // Nothing is merged here, so a block recorded twice is listed twice.
    for (const auto& heard : line_.heard()) {
        if (const auto* update = std::get_if<talvex::protocol::Update>(&heard.data)) {
            updates.push_back(*update);
        }
    }
    return updates;
}

std::vector<std::uint16_t> FlashDevice::update_indexes() const {
    std::vector<std::uint16_t> indexes;
    for (const auto& update : updates()) indexes.push_back(update.index);
    return indexes;
}

void FlashDevice::hear(const Heard& heard, ScriptedDevice& line) {
    FlashAnswer answer;
    {
        // The lock covers only the memory. The answer is copied out first, so holds_image() is not
        // kept waiting while something is sent or hung up.
        std::lock_guard lock(mutex_);
        answer = memory_.hear(heard.data);
    }
    if (const auto* information = std::get_if<talvex::protocol::Information>(&answer)) {
        // A request is answered in the name of the kind it was addressed to.
        const bool asked = std::holds_alternative<talvex::protocol::Request>(heard.data);
        line.send_information(information->mode_update, information->model_number,
                              information->version,
                              asked ? heard.header.to : talvex::system::DeviceType::Drone);
    } else if (const auto* location = std::get_if<talvex::protocol::UpdateLocation>(&answer)) {
        line.send_location(location->index_block_next);
    } else if (std::holds_alternative<HangUp>(answer)) {
        // An empty answer matches no branch, and the device stays silent.
        line.hang_up();
    }
}

}  // namespace updater_test
