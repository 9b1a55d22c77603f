#pragma once
// One serial link to one device: sends frames and requests, takes received messages, and sleeps
// until the line has something to say.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "talvex/clock.hpp"
#include "talvex/communication/receiver.hpp"
#include "talvex/protocol/data.hpp"
#include "talvex/protocol/data_type.hpp"
#include "talvex/system.hpp"
#include "talvex_sp/link.hpp"
#include "talvex_sp/serial_port.hpp"

namespace talvex_sp {

class Drone final : public Link {
public:
    static constexpr std::size_t read_buffer_size = 1024;

    // Never fails: when the port cannot be opened the error is kept and the link is not connected.
    // Each wait also wakes at once when `cut` is raised, and from then on the link counts as gone.
    explicit Drone(const std::string& path,
                   talvex::clock::Source monotonic = talvex::clock::steady_now,
                   talvex::clock::Source wall = talvex::clock::wall_now, CutSignal cut = {});

    bool is_connected() const override;
    // Why the port could not be opened, when not connected.
    const LinkFailure* open_failure() const override;
    // The message of the next complete frame among the bytes that have arrived, or None. Reads
    // the port only once every byte read before has been through the receiver, so what is queued
    // here never exceeds one read, however fast the device talks. Once a read has found the line
    // empty, the line is read again only after a wait, saving a call per frame.
    talvex::protocol::Data check() override;
    bool send(std::span<const std::uint8_t> frame) override;
    bool request(talvex::system::DeviceType target, talvex::protocol::DataType wanted) override;
    std::uint64_t get_time_passed_from_last_transfer() const override;
    talvex::clock::Nanos time_last_transfer() const override { return time_last_transfer_; }
    void wait(talvex::clock::Nanos deadline) override;
    bool gone() const override;

private:
    talvex::clock::Source monotonic_;
    std::variant<SerialPort, LinkFailure> port_;
    talvex::communication::receiver::Receiver receiver_;
    std::array<std::uint8_t, read_buffer_size> buffer_{};
    talvex::clock::Nanos time_last_transfer_;
    talvex::clock::Nanos time_last_receive_;
    talvex::clock::Nanos time_created_;
    CutSignal cut_;
    bool cut_raised_;
};

}  // namespace talvex_sp
