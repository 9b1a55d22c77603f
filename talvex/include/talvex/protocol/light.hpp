/*
 * Carries light settings in three small fixed-length records. LightManual and LightMode are both 3
 * bytes long, so the message type, not the length, has to separate them.
 */
#pragma once
// Light control: manual brightness, modes and timed events.

#include <cstddef>
#include <cstdint>
#include <tuple>

namespace talvex::protocol::light {

struct LightManual {
    static constexpr std::size_t size = 3;
    std::uint16_t flags = 0;
    std::uint8_t brightness = 0;

    auto fields() { return std::tie(flags, brightness); }
    friend bool operator==(const LightManual&, const LightManual&) = default;
};

// One byte comes before two here, the reverse of LightManual, so the same 3 bytes split
// differently.
struct LightMode {
    static constexpr std::size_t size = 3;
    std::uint8_t mode = 0;
    std::uint16_t interval = 0;

    auto fields() { return std::tie(mode, interval); }
    friend bool operator==(const LightMode&, const LightMode&) = default;
};

// The parts add up to 1 + 2 + 1 = 4 bytes.
struct LightEvent {
    static constexpr std::size_t size = 4;
    std::uint8_t event = 0;
    std::uint16_t interval = 0;
    std::uint8_t repeat = 0;

    auto fields() { return std::tie(event, interval, repeat); }
    friend bool operator==(const LightEvent&, const LightEvent&) = default;
};

}  // namespace talvex::protocol::light
