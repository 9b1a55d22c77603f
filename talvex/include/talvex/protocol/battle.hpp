#pragma once
// Battle-game messages exchanged between drones and controllers.

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>

namespace talvex::protocol::battle {

struct Battle1 {
    static constexpr std::size_t size = 1;
    std::uint8_t ir_data = 0;

    auto fields() { return std::tie(ir_data); }
    friend bool operator==(const Battle1&, const Battle1&) = default;
};

// The last two bytes are carried on the wire but not kept.
struct Battle9 {
    static constexpr std::size_t size = 9;
    std::uint8_t ir_data = 0;
    std::uint16_t light_event = 0;
    std::array<std::uint8_t, 4> colors{};

    auto fields() { return std::tie(ir_data, light_event, colors); }
    friend bool operator==(const Battle9&, const Battle9&) = default;
};

// The last two bytes are carried on the wire but not kept.
struct Battle10 {
    static constexpr std::size_t size = 10;
    std::uint8_t ir_data = 0;
    std::uint8_t light_target = 0;
    std::uint16_t light_event = 0;
    std::uint8_t light_repeat = 0;
    std::uint8_t buzzer_mode = 0;
    std::uint16_t buzzer_time = 0;

    auto fields() {
        return std::tie(ir_data, light_target, light_event, light_repeat, buzzer_mode, buzzer_time);
    }
    friend bool operator==(const Battle10&, const Battle10&) = default;
};

}  // namespace talvex::protocol::battle
