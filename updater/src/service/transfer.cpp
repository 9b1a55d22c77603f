#include "transfer.hpp"

#include <optional>
#include <variant>
#include <vector>

#include "line_wait.hpp"
#include "talvex/communication/transfer.hpp"
#include "talvex/protocol/data.hpp"
#include "transfer_limit.hpp"

namespace updater {
namespace {

using talvex::protocol::DataType;
using talvex::system::DeviceType;

constexpr std::uint16_t blocks_per_update = 2;

class Transfer {
public:
    Transfer(talvex_sp::Link& link, const talvex::file::EncryptedBinary& image,
             const Environment& environment, const Emit& emit, std::uint32_t& resends)
        : link_(link),
          image_(image),
          environment_(environment),
          monotonic_(environment.monotonic),
          emit_(emit),
          resends_(resends),
          location_over_at_(over_at(monotonic_(), location_window_ms)),
          limit_over_at_(over_at(monotonic_(), transfer_limit_ms(image.data.size()))),
          addressee_(talvex::system::device_type_from_u8(
              talvex::system::to_array(image.header.model_number)[1])),
          block_count_(static_cast<std::uint16_t>(image.data.size() / talvex::file::block_size)) {}

    Ending run() {
        emit_(LocationAsked{});
        if (!ask_location()) return Ending::Disconnected;
        emit_(LocationDone{});
        if (auto block = image_.get_data_block(0, blocks_per_update)) {
            pending_.data = std::move(*block);
            emit_(FirstBlock{});
            send_pending();
        }
        return follow_device();
    }

private:
    // The index the device names here is only told; the transfer begins at block 0 anyway.
    // False when the device went.
    bool ask_location() {
        auto next_request_at = monotonic_();
        for (;;) {
            if (link_.gone()) return false;
            if (const auto now = monotonic_(); now >= next_request_at) {
                link_.request(addressee_, DataType::UpdateLocation);
                next_request_at = now + request_wire_time;
            }
            const bool located = take_messages(link_, [&](const talvex::protocol::Data& data) {
                const auto* location = std::get_if<talvex::protocol::UpdateLocation>(&data);
                if (location != nullptr) emit_(Located{*location});
                return location != nullptr;
            });
            if (located || monotonic_() >= location_over_at_) return true;
            wait_on_line(link_, std::min(next_request_at, location_over_at_), environment_);
        }
    }

    Ending follow_device() {
        for (;;) {
            if (link_.gone()) return Ending::Disconnected;
            if (link_.get_time_passed_from_last_transfer() > resend_interval_ms) {
                ++resends_;
                send_pending();
            }
            bool send_now = false;
            const auto ends = take_messages(link_, [&](const talvex::protocol::Data& data) {
                std::optional<Ending> ends;
                if (const auto* information = std::get_if<talvex::protocol::Information>(&data)) {
                    told_.push_back(
                        InformationReceived{.information = *information, .in_transfer = true});
                    if (information->mode_update == talvex::system::ModeUpdate::Complete) {
                        ends = image_end_sent_ ? Ending::Completed : Ending::EarlyComplete;
                    }
                } else if (const auto* location =
                               std::get_if<talvex::protocol::UpdateLocation>(&data)) {
                    send_now = move_to(location->index_block_next) || send_now;
                    told_.push_back(
                        Asked{.index = current_index_, .of = block_count_, .resends = resends_});
                }
                return ends;
            });
            // The device's request is answered before anything of the pass is told.
            if (send_now && !ends && !link_.gone()) send_pending();
            tell_pass();
            if (ends) return *ends;
            if (monotonic_() >= limit_over_at_) return Ending::TimeLimit;
            wait_on_line(link_, std::min(resend_at(), limit_over_at_), environment_);
        }
    }

    void tell_pass() {
        for (auto& fact : told_) emit_(std::move(fact));
        told_.clear();
    }

    // When the pending update goes out again if the device asks for nothing new.
    Nanos resend_at() const {
        return link_.time_last_transfer() + std::chrono::milliseconds(resend_interval_ms + 1);
    }

    // True when the device named a block other than the pending one and its bytes are ready.
    // A block past the end of the image has no bytes: then the pending update keeps its own
    // index and bytes, so no block is ever sent under an index it does not belong to.
    bool move_to(std::uint16_t index) {
        if (index == current_index_) return false;
        current_index_ = index;
        auto block = image_.get_data_block(index, blocks_per_update);
        if (!block) return false;
        pending_ = talvex::protocol::Update(index, std::move(*block));
        return true;
    }

    // A failed write is not retried here: the device's next request, or the resend rule, makes
    // up for a lost frame. It only keeps the image's end from counting as sent.
    void send_pending() {
        const auto frame = talvex::communication::transfer::transfer(
            DataType::Update, DeviceType::Host, addressee_, pending_.to_vec());
        if (link_.send(frame) && holds_image_end(pending_)) image_end_sent_ = true;
    }

    // True when the update carries the image file's last bytes.
    bool holds_image_end(const talvex::protocol::Update& update) const {
        return std::size_t{update.index} * talvex::file::block_size + update.data.size() >=
               image_.data.size();
    }

    talvex_sp::Link& link_;
    const talvex::file::EncryptedBinary& image_;
    const Environment& environment_;
    const talvex::clock::Source& monotonic_;
    const Emit& emit_;
    std::uint32_t& resends_;
    Nanos location_over_at_;
    Nanos limit_over_at_;
    DeviceType addressee_;
    std::uint16_t block_count_;
    talvex::protocol::Update pending_{};
    std::uint16_t current_index_ = 0;
    // Set once the update holding the image's last bytes was written: a Complete said before
    // then is the device's word alone, the whole image was not sent.
    bool image_end_sent_ = false;
    std::vector<Fact> told_;  // the facts of one pass, told once its answer has gone out
};

}  // namespace

Ending update(talvex_sp::Link& link, const talvex::file::EncryptedBinary& image,
              const Environment& environment, const Emit& emit, std::uint32_t& resends) {
    return Transfer(link, image, environment, emit, resends).run();
}

}  // namespace updater
