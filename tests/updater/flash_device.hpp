#pragma once
// A device in its bootloader that takes an image the way the family's devices do: it names its
// model and mode, asks for the lowest block it still lacks after every update, keeps every byte
// it is sent, and reports Complete once it holds the whole image.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "scripted_device.hpp"

namespace updater_test {

struct FlashPlan {
    talvex::system::ModelNumber model = talvex::system::ModelNumber::VelkarDroneP5;
    talvex::system::Version version{.build = 5, .minor = 1, .major = 21};
    // The mode named in answer to the n-th Information request (counting from 0).
    std::function<talvex::system::ModeUpdate(std::size_t)> mode = [](std::size_t) {
        return talvex::system::ModeUpdate::Ready;
    };
    std::optional<std::uint16_t> first_location = 0;  // answer to the location request, if any
    // The index to ask for after an update with `index` arrived; empty: the lowest missing block.
    std::function<std::optional<std::uint16_t>(std::uint16_t index)> detour = nullptr;
    bool completes = true;  // sends Information Complete once every block has arrived
    std::optional<std::uint16_t> unplug_at{};  // pulled out when the update with this index arrives
    // Answers only the first Information and the first location request, as a device that is
    // quick to answer leaves the engine no surplus answers to read later.
    bool answers_once = true;
};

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
    std::optional<std::uint16_t> lowest_missing() const;

    std::vector<std::uint8_t> image_;
    FlashPlan plan_;
    mutable std::mutex mutex_;
    std::vector<std::uint8_t> flash_;
    std::vector<bool> held_;
    std::size_t information_requests_ = 0;
    std::size_t location_requests_ = 0;
    ScriptedDevice line_;  // last: its thread starts once everything above is ready
};

}  // namespace updater_test
