#pragma once
// A device in its bootloader on a pseudo-terminal that takes an image the way the family's
// devices do (see FlashMemory).

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "flash_memory.hpp"
#include "scripted_device.hpp"

namespace updater_test {

class FlashDevice {
public:
    FlashDevice(std::vector<std::uint8_t> image, FlashPlan plan,
                ScriptedDevice::LineFault outgoing = nullptr,
                ScriptedDevice::LineFault incoming = nullptr);

    const std::string& port() const { return line_.port(); }
    ScriptedDevice& line() { return line_; }
    // Byte for byte what the device holds against the image it was meant to get.
    bool holds_image() const;
    // The `index` of every Update heard, in order.
    std::vector<std::uint16_t> update_indexes() const;
    std::vector<talvex::protocol::Update> updates() const;

private:
    void hear(const Heard& heard, ScriptedDevice& line);

    mutable std::mutex mutex_;
    FlashMemory memory_;
    ScriptedDevice line_;  // last: its thread starts once everything above is ready
};

}  // namespace updater_test
