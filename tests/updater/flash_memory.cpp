/*
 * Decides what a bootloader device replies to each frame while it collects an image in blocks.
 * hear() counts and answers requests, or stores an update and then goes through the plan's special
 * cases before asking for the lowest missing block. held_ marks the finished blocks, and both the
 * next request and the final Complete follow from it.
 */
#include "flash_memory.hpp"

#include <algorithm>

namespace updater_test {
namespace {
constexpr std::size_t block = 16;
}

// The block count is rounded up: a 40-byte image gives (40 + 15) / 16 = 3 blocks, the last with 8
// bytes. An empty image has no blocks and counts as held at once.
FlashMemory::FlashMemory(std::vector<std::uint8_t> image, FlashPlan plan)
    : image_(std::move(image)),
      plan_(std::move(plan)),
      flash_(image_.size(), 0),
      held_((image_.size() + block - 1) / block, false) {}

bool FlashMemory::holds_image() const {
    return std::all_of(held_.begin(), held_.end(), [](bool b) { return b; }) && flash_ == image_;
}

std::optional<std::uint16_t> FlashMemory::lowest_missing() {
    const auto it = std::find(held_.begin() + static_cast<std::ptrdiff_t>(lowest_missing_from_),
                              held_.end(), false);
    lowest_missing_from_ = static_cast<std::size_t>(it - held_.begin());
    if (it == held_.end()) return std::nullopt;
    // The index fits 16 bits only for images of up to 65,536 blocks.
    return static_cast<std::uint16_t>(lowest_missing_from_);
}

talvex::protocol::Information FlashMemory::information(talvex::system::ModeUpdate mode) const {
    talvex::protocol::Information message{};
    message.mode_update = mode;
    message.model_number = plan_.model;
    message.version = plan_.version;
    return message;
}

FlashAnswer FlashMemory::hear(const talvex::protocol::Data& data) {
    using talvex::protocol::DataType;
    if (const auto* request = std::get_if<talvex::protocol::Request>(&data)) {
        const bool asks_information = request->data_type == DataType::Information;
        const std::size_t n = asks_information ? information_requests_++ : location_requests_++;
        // Each kind of request has its own counter, so a first location request is still answered
        // after several Information requests.
        if (plan_.answers_once && n > 0) return {};
        if (asks_information) return information(plan_.mode(n));
        if (request->data_type == DataType::UpdateLocation && plan_.first_location) {
            return talvex::protocol::UpdateLocation{*plan_.first_location};
        }
        return {};
    }
    const auto* update = std::get_if<talvex::protocol::Update>(&data);
    if (update == nullptr) return {};
    // Tested before the bytes are stored, so the block that triggers the hang-up is not kept. An
    // empty unplug_at equals no index.
    if (plan_.unplug_at == update->index) return HangUp{};
    // Bytes past the end of the image are refused, as flash would refuse them.
    const std::size_t start = std::size_t{update->index} * block;
    for (std::size_t i = 0; i < update->data.size() && start + i < flash_.size(); ++i) {
        flash_[start + i] = update->data[i];
        // A block is held once its last byte is written. In a 40-byte image, index 2 starts at 32
        // and is finished by byte 39, the end of the flash.
        if ((start + i + 1) % block == 0 || start + i + 1 == flash_.size()) {
            held_[(start + i) / block] = true;
        }
    }
    if (plan_.silent_from && update->index >= *plan_.silent_from) return {};
    if (plan_.complete_at == update->index)
        return information(talvex::system::ModeUpdate::Complete);
    auto next = lowest_missing();
    // A detour wins even when no block is missing, which puts off Complete.
    if (plan_.detour) {
        if (auto detour = plan_.detour(update->index)) next = detour;
    }
    if (next) return talvex::protocol::UpdateLocation{*next};
    if (plan_.completes) return information(talvex::system::ModeUpdate::Complete);
    return {};
}

}  // namespace updater_test
