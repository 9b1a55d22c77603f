#pragma once
// A device played by the test on the far end of a real pseudo-terminal. It hears every frame the
// engine sends, through the product's own receiver and dispatcher, and answers as its behaviour
// says, on a thread of its own.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "talvex/protocol/data.hpp"
#include "talvex/protocol/header.hpp"
#include "talvex/system.hpp"

namespace updater_test {

struct Heard {
    talvex::protocol::Header header;
    talvex::protocol::Data data;
};

class ScriptedDevice {
public:
    using Behaviour = std::function<void(const Heard&, ScriptedDevice&)>;
    // Frames going out are passed through this first; it may change or drop (empty) them.
    using LineFault = std::function<std::vector<std::uint8_t>(std::vector<std::uint8_t>)>;

    explicit ScriptedDevice(Behaviour behaviour, LineFault outgoing = nullptr,
                            LineFault incoming = nullptr);
    ScriptedDevice(const ScriptedDevice&) = delete;
    ScriptedDevice& operator=(const ScriptedDevice&) = delete;
    ~ScriptedDevice();

    // The path the engine opens, e.g. "/dev/pts/3".
    const std::string& port() const { return port_; }

    void send(talvex::protocol::DataType type, std::span<const std::uint8_t> payload,
              talvex::system::DeviceType from = talvex::system::DeviceType::Drone);
    void send_information(talvex::system::ModeUpdate mode, talvex::system::ModelNumber model,
                          talvex::system::Version version = {},
                          talvex::system::DeviceType from = talvex::system::DeviceType::Drone);
    void send_location(std::uint16_t index);

    // Closes the far end, as pulling the cable does: the engine's reads and writes fail from now.
    void hang_up();
    std::vector<Heard> heard() const;

private:
    void listen();

    Behaviour behaviour_;
    LineFault outgoing_;
    LineFault incoming_;
    int far_fd_ = -1;
    int device_fd_ = -1;
    std::string port_;
    mutable std::mutex mutex_;
    std::vector<Heard> heard_;
    std::atomic<bool> quit_{false};
    std::thread listener_;
};

// A frame's bytes exactly as the engine would build them, for comparing what was heard.
std::vector<std::uint8_t> information_payload(talvex::system::ModeUpdate mode,
                                              talvex::system::ModelNumber model,
                                              talvex::system::Version version);

}  // namespace updater_test
