/*
 * Drives one firmware update over a serial port from a single thread, with the device setting the
 * pace. After two opening exchanges run() sends the first pair of blocks unasked, then loops:
 * next_message() yields a decoded frame, and a location request in it leads to send_blocks(). The
 * receiver and its buffer last across calls, so bytes read beyond one frame serve the next call.
 */
#include "minimal_host.hpp"

#include <chrono>
#include <span>
#include <utility>

#include "process_cpu.hpp"
#include "talvex/communication/handler.hpp"
#include "talvex/communication/transfer.hpp"
#include "talvex/protocol/update.hpp"

namespace bench {

using Clock = std::chrono::steady_clock;
using talvex::protocol::DataType;
using talvex::system::DeviceType;

// The image is held by reference and must outlive the host. The second byte of its model number
// decides which device type the update is addressed to.
MinimalHost::MinimalHost(talvex_sp::SerialPort port, const talvex::file::EncryptedBinary& image)
    : port_(std::move(port)),
      image_(image),
      addressee_(talvex::system::device_type_from_u8(
          talvex::system::to_array(image.header.model_number)[1])) {}

std::optional<HostRun> MinimalHost::run() {
    send(DataType::Request, DeviceType::Drone,
         talvex::protocol::Request(DataType::Information).to_vec());
    if (!next_message()) return std::nullopt;
    send(DataType::Request, addressee_,
         talvex::protocol::Request(DataType::UpdateLocation).to_vec());
    // Any message passes as the answer and its content is dropped: sending starts at block 0
    // regardless.
    if (!next_message()) return std::nullopt;
    const auto start = Clock::now();
    const double cpu_start = process_cpu_seconds();
    send_blocks(0);
    for (;;) {
        const auto message = next_message();
        if (!message) return std::nullopt;
        if (const auto* asked = std::get_if<talvex::protocol::UpdateLocation>(&*message)) {
            send_blocks(asked->index_block_next);
        } else if (const auto* said = std::get_if<talvex::protocol::Information>(&*message);
                   said != nullptr && said->mode_update == talvex::system::ModeUpdate::Complete) {
            return HostRun{std::chrono::duration<double>(Clock::now() - start).count(),
                           process_cpu_seconds() - cpu_start};
        }
    }
}

void MinimalHost::send(DataType type, DeviceType to, const std::vector<std::uint8_t>& payload) {
    const auto frame =
        talvex::communication::transfer::transfer(type, DeviceType::Host, to, payload);
    std::span<const std::uint8_t> left(frame);
    while (!left.empty()) {
        const auto written = port_.write(left);
        // A failed write is not reported here; run() learns of it only when next_message() comes
        // back empty.
        if (!written) return;
        left = left.subspan(*written);
    }
}

void MinimalHost::send_blocks(std::uint16_t index) {
    auto blocks = image_.get_data_block(index, 2);
    if (!blocks) return;
    send(DataType::Update, addressee_,
         talvex::protocol::Update(index, std::move(*blocks)).to_vec());
}

std::optional<talvex::protocol::Data> MinimalHost::next_message() {
    const auto give_up = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < give_up && !port_.gone()) {
        // Checked before reading, as an earlier read may already have brought a whole frame.
        if (receiver_.check() == talvex::communication::receiver::ReceiverState::FrameReady) {
            receiver_.clear();
            return talvex::communication::handler::check(receiver_.get_header(),
                                                         receiver_.get_data());
        }
        const auto count = port_.read_now(buffer_);
        if (count && *count > 0) {
            receiver_.push_slice(std::span(buffer_).first(*count));
        } else {
            // The deadline is tested only between waits, so giving up can come up to about a
            // second late.
            port_.wait(std::chrono::seconds(1));
        }
    }
    return std::nullopt;
}

}  // namespace bench
