#include "flash_device.hpp"

#include <algorithm>

namespace updater_test {
namespace {
constexpr std::size_t block = 16;
}

FlashDevice::FlashDevice(std::vector<std::uint8_t> image, FlashPlan plan,
                         ScriptedDevice::LineFault outgoing, ScriptedDevice::LineFault incoming)
    : image_(std::move(image)),
      plan_(std::move(plan)),
      flash_(image_.size(), 0),
      held_((image_.size() + block - 1) / block, false),
      line_([this](const Heard& heard, ScriptedDevice& line) { hear(heard, line); },
            std::move(outgoing), std::move(incoming)) {}

bool FlashDevice::holds_image() const {
    std::lock_guard lock(mutex_);
    return std::all_of(held_.begin(), held_.end(), [](bool b) { return b; }) && flash_ == image_;
}

std::vector<talvex::protocol::Update> FlashDevice::updates() const {
    std::vector<talvex::protocol::Update> updates;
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

std::optional<std::uint16_t> FlashDevice::lowest_missing() const {
    const auto it = std::find(held_.begin(), held_.end(), false);
    if (it == held_.end()) return std::nullopt;
    return static_cast<std::uint16_t>(it - held_.begin());
}

void FlashDevice::hear(const Heard& heard, ScriptedDevice& line) {
    using talvex::protocol::DataType;
    if (const auto* request = std::get_if<talvex::protocol::Request>(&heard.data)) {
        const bool information = request->data_type == DataType::Information;
        std::size_t n = 0;
        {
            std::lock_guard lock(mutex_);
            n = information ? information_requests_++ : location_requests_++;
        }
        if (plan_.answers_once && n > 0) return;
        if (information) {
            line.send_information(plan_.mode(n), plan_.model, plan_.version, heard.header.to);
        } else if (request->data_type == DataType::UpdateLocation && plan_.first_location) {
            line.send_location(*plan_.first_location);
        }
        return;
    }
    const auto* update = std::get_if<talvex::protocol::Update>(&heard.data);
    if (update == nullptr) return;
    if (plan_.unplug_at == update->index) {
        line.hang_up();
        return;
    }
    std::optional<std::uint16_t> next;
    {
        std::lock_guard lock(mutex_);
        // Bytes past the end of the image are refused, as flash would refuse them.
        const std::size_t start = std::size_t{update->index} * block;
        for (std::size_t i = 0; i < update->data.size() && start + i < flash_.size(); ++i) {
            flash_[start + i] = update->data[i];
            if ((start + i + 1) % block == 0 || start + i + 1 == flash_.size()) {
                held_[(start + i) / block] = true;
            }
        }
        next = lowest_missing();
    }
    if (plan_.detour) {
        if (auto detour = plan_.detour(update->index)) next = detour;
    }
    if (next) {
        line.send_location(*next);
    } else if (plan_.completes) {
        line.send_information(talvex::system::ModeUpdate::Complete, plan_.model, plan_.version);
    }
}

}  // namespace updater_test
