// The link to one device: frames out, received messages in, and waits on the line.

#include "talvex_sp/drone.hpp"

#include <utility>

#include "talvex/communication/handler.hpp"
#include "talvex/communication/transfer.hpp"
#include "talvex/protocol/update.hpp"
#include "wait_readable.hpp"

namespace talvex_sp {

using talvex::communication::receiver::ReceiverState;

namespace {

// The link keeps the open port, or why it could not be opened.
std::variant<SerialPort, LinkFailure> open_or_reason(const std::string& path) {
    auto opened = SerialPort::open(path);
    if (!opened) return opened.failure();
    return std::move(*opened);
}

}  // namespace

Drone::Drone(const std::string& path, talvex::clock::Source monotonic, talvex::clock::Source wall,
             CutSignal cut)
    : monotonic_(std::move(monotonic)),
      port_(open_or_reason(path)),
      receiver_(std::move(wall)),
      time_last_transfer_(monotonic_()),
      time_last_receive_(time_last_transfer_),
      time_created_(time_last_transfer_),
      cut_(cut),
      // A service cut before its link was made writes nothing at all.
      cut_raised_(cut.raised()) {}

bool Drone::is_connected() const { return std::holds_alternative<SerialPort>(port_); }

const LinkFailure* Drone::open_failure() const { return std::get_if<LinkFailure>(&port_); }

talvex::protocol::Data Drone::check() {
    auto* port = std::get_if<SerialPort>(&port_);
    if (port == nullptr) return talvex::protocol::Data{};
    // Bytes behind an earlier frame come first; the port is read only once they are used up.
    auto state = receiver_.check();
    if (state != ReceiverState::FrameReady) {
        if (port->read_empty()) return talvex::protocol::Data{};
        const auto count = port->read_now(buffer_);
        if (!count || *count == 0) return talvex::protocol::Data{};
        receiver_.push_slice(std::span(buffer_).first(*count));
        state = receiver_.check();
    }
    if (state != ReceiverState::FrameReady) return talvex::protocol::Data{};
    receiver_.clear();
    time_last_receive_ = monotonic_();
    return talvex::communication::handler::check(receiver_.get_header(), receiver_.get_data());
}

// The cut is learnt here, where the service sleeps anyway, so the busy path costs nothing more.
void Drone::wait(talvex::clock::Nanos deadline) {
    if (cut_raised_) return;
    const auto left = deadline - monotonic_();
    auto* port = std::get_if<SerialPort>(&port_);
    if (port != nullptr) {
        cut_raised_ = port->wait(left, cut_.fd);
        return;
    }
    // A port that never opened has nothing to say: the wait lasts to the deadline or the cut.
    pollfd watched{.fd = cut_.fd, .events = POLLIN, .revents = 0};
    cut_raised_ = wait_readable(std::span(&watched, 1), left) && (watched.revents & POLLIN) != 0;
}

bool Drone::gone() const {
    const auto* port = std::get_if<SerialPort>(&port_);
    return cut_raised_ || (port != nullptr && port->gone());
}

bool Drone::send(std::span<const std::uint8_t> frame) {
    auto* port = std::get_if<SerialPort>(&port_);
    if (port == nullptr || frame.empty() || cut_raised_) return false;
    // A frame cut short would only be dropped by the device's CRC check, so it is not a success:
    // the rest is written while the port keeps accepting bytes.
    while (!frame.empty()) {
        const auto written = port->write(frame);
        if (!written) return false;
        frame = frame.subspan(*written);
    }
    time_last_transfer_ = monotonic_();
    return true;
}

bool Drone::request(talvex::system::DeviceType target, talvex::protocol::DataType wanted) {
    const auto payload = talvex::protocol::Request(wanted).to_vec();
    const auto frame = talvex::communication::transfer::transfer(
        talvex::protocol::DataType::Request, talvex::system::DeviceType::Host, target, payload);
    return send(frame);
}

std::uint64_t Drone::get_time_passed_from_last_transfer() const {
    const auto passed = talvex::clock::whole_millis(monotonic_() - time_last_transfer_);
    // An injected clock may step back; elapsed time is never negative.
    return passed > 0 ? static_cast<std::uint64_t>(passed) : 0;
}

}  // namespace talvex_sp
