#pragma once
// The host a person would write in an afternoon: ask who is there, ask where to begin, then
// answer each request with its two blocks at once, until the device says Complete. Nothing
// else: no resend rule, no timers, no reports. It is the yardstick the updater is held to.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "talvex/communication/receiver.hpp"
#include "talvex/file.hpp"
#include "talvex/protocol/data.hpp"
#include "talvex/system.hpp"
#include "talvex_sp/serial_port.hpp"

namespace bench {

struct HostRun {
    double wall = 0;  // seconds from the first block sent to the device's Complete
    double cpu = 0;   // CPU seconds of this process over the same stretch
};

class MinimalHost {
public:
    MinimalHost(talvex_sp::SerialPort port, const talvex::file::EncryptedBinary& image);

    // Empty when the device fell quiet for 5 s or went before it said Complete.
    std::optional<HostRun> run();

private:
    void send(talvex::protocol::DataType type, talvex::system::DeviceType to,
              const std::vector<std::uint8_t>& payload);
    void send_blocks(std::uint16_t index);
    std::optional<talvex::protocol::Data> next_message();

    talvex_sp::SerialPort port_;
    const talvex::file::EncryptedBinary& image_;
    talvex::system::DeviceType addressee_;
    talvex::communication::receiver::Receiver receiver_;
    std::array<std::uint8_t, 1024> buffer_{};
};

}  // namespace bench
