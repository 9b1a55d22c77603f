#pragma once
// One serial link to one device: sends frames and requests, polls for one received message.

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
#include "talvex_sp/serial_port.hpp"

namespace talvex_sp {

class Drone {
public:
    static constexpr std::size_t read_buffer_size = 1024;

    // Never fails: when the port cannot be opened the error is kept and the link is not connected.
    explicit Drone(const std::string& path,
                   talvex::clock::Source monotonic = talvex::clock::steady_now,
                   talvex::clock::Source wall = talvex::clock::wall_now);

    bool is_connected() const;
    // The error text from opening, when not connected.
    const std::string* open_error() const;
    // One poll: the message of one complete frame, or None.
    talvex::protocol::Data check();
    bool send(std::span<const std::uint8_t> frame);
    bool request(talvex::system::DeviceType target, talvex::protocol::DataType wanted);
    // Whole milliseconds since the last successful write (or since creation).
    std::uint64_t get_time_passed_from_last_transfer() const;

private:
    talvex::clock::Source monotonic_;
    std::variant<SerialPort, std::string> port_;
    talvex::communication::receiver::Receiver receiver_;
    std::array<std::uint8_t, read_buffer_size> buffer_{};
    talvex::clock::Nanos time_last_transfer_;
    talvex::clock::Nanos time_last_receive_;
    talvex::clock::Nanos time_created_;
};

}  // namespace talvex_sp
