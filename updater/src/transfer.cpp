#include "transfer.hpp"

#include <optional>
#include <variant>

#include "line_wait.hpp"
#include "stopwatch.hpp"
#include "talvex/communication/transfer.hpp"
#include "talvex/protocol/data.hpp"
#include "transfer_reports.hpp"

namespace updater {
namespace {

using talvex::protocol::DataType;
using talvex::system::DeviceType;

constexpr std::uint16_t blocks_per_update = 2;

class Transfer {
public:
    Transfer(talvex_sp::Link& link, const talvex::file::EncryptedBinary& image, Voice& voice,
             const Environment& environment, std::uint32_t& resends)
        : link_(link),
          image_(image),
          voice_(voice),
          environment_(environment),
          monotonic_(environment.monotonic),
          resends_(resends),
          since_start_(monotonic_),
          location_over_at_(over_at(monotonic_(), location_window_ms)),
          limit_over_at_(over_at(monotonic_(), transfer_limit_ms)),
          addressee_(talvex::system::device_type_from_u8(
              talvex::system::to_array(image.header.model_number)[1])),
          block_count_(static_cast<std::uint16_t>(image.data.size() / talvex::file::block_size)),
          reports_(voice, monotonic_, block_count_) {}

    Outcome run() {
        if (!reports_.location_asked()) return Outcome::Stopped;
        if (auto ends = ask_location()) return *ends;
        if (!reports_.location_done()) return Outcome::Stopped;
        if (auto block = image_.get_data_block(0, blocks_per_update)) {
            pending_.data = std::move(*block);
            if (!reports_.first_block()) return Outcome::Stopped;
            send_pending();
        }
        return follow_device();
    }

private:
    // The index the device names here is only reported; the transfer begins at block 0 anyway.
    // An outcome when the service ends here.
    std::optional<Outcome> ask_location() {
        auto next_request_at = monotonic_();
        for (;;) {
            if (link_.gone()) return disconnected(voice_);
            if (const auto now = monotonic_(); now >= next_request_at) {
                link_.request(addressee_, DataType::UpdateLocation);
                next_request_at = now + request_wire_time;
            }
            for (int taken = 0; taken < messages_per_pass; ++taken) {
                const auto data = link_.check();
                if (std::holds_alternative<talvex::protocol::None>(data)) break;
                const auto* location = std::get_if<talvex::protocol::UpdateLocation>(&data);
                if (location == nullptr) continue;
                if (!reports_.located(location->index_block_next,
                                      "UpdateLocation" + talvex::protocol::to_string(*location) +
                                          " / " + std::to_string(block_count_))) {
                    return Outcome::Stopped;
                }
                return std::nullopt;
            }
            if (monotonic_() >= location_over_at_) return std::nullopt;
            wait_on_line(link_, std::min(next_request_at, location_over_at_), environment_);
        }
    }

    Outcome follow_device() {
        bool send_now = false;
        for (;;) {
            if (link_.gone()) return disconnected(voice_);
            if (send_now || link_.get_time_passed_from_last_transfer() > resend_interval_ms) {
                if (!send_now) ++resends_;
                send_pending();
            }
            send_now = false;
            const auto ends = take_messages(link_, [&](const talvex::protocol::Data& data) {
                std::optional<Outcome> ends;
                if (const auto* information = std::get_if<talvex::protocol::Information>(&data)) {
                    ends = take_information(*information);
                } else if (const auto* location =
                               std::get_if<talvex::protocol::UpdateLocation>(&data)) {
                    send_now = move_to(location->index_block_next) || send_now;
                    if (!reports_.asked(current_index_)) ends = Outcome::Stopped;
                }
                return ends;
            });
            if (ends) return *ends;
            if (since_start_.over(transfer_limit_ms)) return Outcome::NotCompleted;
            if (!send_now) wait_on_line(link_, std::min(resend_at(), limit_over_at_), environment_);
        }
    }

    // When the pending update goes out again if the device asks for nothing new.
    Nanos resend_at() const {
        return link_.time_last_transfer() + std::chrono::milliseconds(resend_interval_ms + 1);
    }

    // An outcome when the transfer ends here.
    std::optional<Outcome> take_information(const talvex::protocol::Information& information) {
        if (!reports_.information("Received Information" +
                                  talvex::protocol::to_string(information))) {
            return Outcome::Stopped;
        }
        if (information.mode_update != talvex::system::ModeUpdate::Complete) return std::nullopt;
        return reports_.complete() ? Outcome::Completed : Outcome::Stopped;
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

    // Whether the write went through is not looked at: the device's next request, or the resend
    // rule, makes up for a lost frame.
    void send_pending() {
        const auto frame = talvex::communication::transfer::transfer(
            DataType::Update, DeviceType::Host, addressee_, pending_.to_vec());
        link_.send(frame);
    }

    talvex_sp::Link& link_;
    const talvex::file::EncryptedBinary& image_;
    Voice& voice_;
    const Environment& environment_;
    const talvex::clock::Source& monotonic_;
    std::uint32_t& resends_;
    Stopwatch since_start_;
    Nanos location_over_at_;
    Nanos limit_over_at_;
    DeviceType addressee_;
    std::uint16_t block_count_;
    TransferReports reports_;
    talvex::protocol::Update pending_{};
    std::uint16_t current_index_ = 0;
};

}  // namespace

Outcome update(talvex_sp::Link& link, const talvex::file::EncryptedBinary& image, Voice& voice,
               const Environment& environment, std::uint32_t& resends) {
    return Transfer(link, image, voice, environment, resends).run();
}

}  // namespace updater
