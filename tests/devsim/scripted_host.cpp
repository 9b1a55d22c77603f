/*
 * Plays the host's side by polling: it sends a request or an update, then looks at the line in
 * short turns and files the answers it wants in the record. Both waiting methods draw on one
 * deadline that starts at construction, so time spent on getting ready is lost to sending the
 * image.
 */
#include "scripted_host.hpp"

#include "talvex/communication/transfer.hpp"

namespace devsim_test {
namespace {

using talvex::protocol::DataType;
using talvex::system::ModeUpdate;

constexpr std::uint16_t blocks_per_update = 2;

}  // namespace

ScriptedHost::ScriptedHost(const std::string& path, HostSettings settings)
    : link_(path), settings_(settings), started_(talvex::clock::steady_now()) {}

// One look at the line, after waiting at most 1 ms for it to say something.
talvex::protocol::Data ScriptedHost::look() {
    link_.wait(talvex::clock::steady_now() + std::chrono::milliseconds(1));
    return link_.check();
}

bool ScriptedHost::time_left() const {
    return talvex::clock::whole_millis(talvex::clock::steady_now() - started_) <
           settings_.give_up_ms;
}

std::optional<talvex::protocol::Information> ScriptedHost::wait_until_ready() {
    while (time_left()) {
        link_.request(settings_.device, DataType::Information);
        // Asks again after 20 looks, about every 20 ms on a quiet line, so a lost request or
        // answer costs little.
        for (int poll = 0; poll < 20; ++poll) {
            const auto message = look();
            const auto* information = std::get_if<talvex::protocol::Information>(&message);
            if (information == nullptr) continue;
            record_.informations.push_back(*information);
            const auto mode = information->mode_update;
            if (mode == ModeUpdate::Ready || mode == ModeUpdate::Update) return *information;
        }
    }
    return std::nullopt;
}

void ScriptedHost::send_update(const talvex::protocol::Update& update) {
    link_.send(talvex::communication::transfer::transfer(
        DataType::Update, talvex::system::DeviceType::Host, settings_.device, update.to_vec()));
}

bool ScriptedHost::send_image(const talvex::file::EncryptedBinary& image) {
    bool located = false;
    // If no location comes in time, one update still goes out below, then the second loop ends at
    // once and the result is false.
    while (!located && time_left()) {
        link_.request(settings_.device, DataType::UpdateLocation);
        for (int poll = 0; poll < 20 && !located; ++poll) {
            const auto message = look();
            if (const auto* location = std::get_if<talvex::protocol::UpdateLocation>(&message)) {
                record_.asked.push_back(location->index_block_next);
                located = true;
            }
        }
    }
    // Starts from block 0 whatever index the device just gave, which is only recorded. value()
    // needs an image that has a block 0.
    talvex::protocol::Update pending(0, image.get_data_block(0, blocks_per_update).value());
    send_update(pending);
    while (time_left()) {
        if (link_.get_time_passed_from_last_transfer() > settings_.resend_after_ms) {
            ++record_.resends;
            send_update(pending);
        }
        const auto message = look();
        if (const auto* information = std::get_if<talvex::protocol::Information>(&message)) {
            record_.informations.push_back(*information);
            if (information->mode_update == ModeUpdate::Complete) return true;
        }
        const auto* location = std::get_if<talvex::protocol::UpdateLocation>(&message);
        if (location == nullptr) continue;
        record_.asked.push_back(location->index_block_next);
        // A repeated ask for the index just sent is left to the resend timer above, so it does not
        // set off another update at once.
        if (location->index_block_next == pending.index) continue;
        // Set even past the end: asked for 19 of 19 blocks after 6, the host sends index 19 with
        // the bytes of blocks 6 and 7.
        pending.index = location->index_block_next;
        // Past the end the previous bytes go out again, as the updater does.
        if (auto block = image.get_data_block(pending.index, blocks_per_update)) {
            pending.data = std::move(*block);
        }
        send_update(pending);
    }
    return false;
}

bool ScriptedHost::send_raw(const std::vector<std::uint8_t>& bytes) { return link_.send(bytes); }

}  // namespace devsim_test
