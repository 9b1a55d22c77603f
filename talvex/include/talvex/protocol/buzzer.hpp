#pragma once
// Buzzer: a raw tone, or a note of the musical scale played in one of six modes.

#include <cstddef>
#include <cstdint>
#include <tuple>

#include "talvex/protocol/field.hpp"

namespace talvex::protocol::buzzer {

// Notes 1-95, mute 238 and fin 255 as 16-bit codes.
enum class Scale : std::uint16_t { None = 0 };

// Keeps a listed code; every other value gives None.
Scale scale_from_u16(std::uint16_t value);

struct Buzzer2 {
    static constexpr std::size_t size = 2;
    std::uint8_t mode = 0;
    std::uint8_t value = 0;

    auto fields() { return std::tie(mode, value); }
    friend bool operator==(const Buzzer2&, const Buzzer2&) = default;
};

struct Buzzer5 {
    static constexpr std::size_t size = 5;
    Code<6> mode{};
    Scale scale = Scale::None;
    std::uint16_t time = 0;

    auto fields() { return std::tie(mode, scale, time); }
    friend bool operator==(const Buzzer5&, const Buzzer5&) = default;
};

}  // namespace talvex::protocol::buzzer
