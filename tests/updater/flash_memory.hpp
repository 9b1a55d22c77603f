#pragma once
// How a device in its bootloader takes an image, whatever line it is on: it names its model and
// mode, asks for the lowest block it still lacks after every update, keeps every byte it is
// sent, and says Complete once it holds the whole image. The pseudo-terminal device and the
// scripted link both play it.

#include <cstdint>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "talvex/protocol/data.hpp"
#include "talvex/protocol/update.hpp"
#include "talvex/system.hpp"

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
    // Says Complete when the update with this index arrives, whatever it holds by then.
    std::optional<std::uint16_t> complete_at{};
    std::optional<std::uint16_t> unplug_at{};  // pulled out when the update with this index arrives
    // Stops asking, though still plugged in, once an update from this index on has arrived.
    std::optional<std::uint16_t> silent_from{};
    // Answers only the first Information and the first location request, as a device that is
    // quick to answer leaves the engine no surplus answers to read later.
    bool answers_once = true;
};

// The device is pulled out.
struct HangUp {};
// What the device does about one frame it heard: nothing, a message, or being pulled out.
using FlashAnswer = std::variant<std::monostate, talvex::protocol::Information,
                                 talvex::protocol::UpdateLocation, HangUp>;

class FlashMemory {
public:
    FlashMemory(std::vector<std::uint8_t> image, FlashPlan plan);

    FlashAnswer hear(const talvex::protocol::Data& data);
    // Byte for byte what the device holds against the image it was meant to get.
    bool holds_image() const;

private:
    std::optional<std::uint16_t> lowest_missing();
    talvex::protocol::Information information(talvex::system::ModeUpdate mode) const;

    std::vector<std::uint8_t> image_;
    FlashPlan plan_;
    std::vector<std::uint8_t> flash_;
    std::vector<bool> held_;
    // Blocks are only ever added, so the lowest one missing is looked for from the last found.
    std::size_t lowest_missing_from_ = 0;
    std::size_t information_requests_ = 0;
    std::size_t location_requests_ = 0;
};

}  // namespace updater_test
