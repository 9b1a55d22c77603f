#pragma once
// Controller inputs: buttons and the two sticks.

#include <cstddef>
#include <cstdint>
#include <span>
#include <tuple>

#include "talvex/protocol/field.hpp"

namespace talvex::protocol::joystick {

// Stick directions: 1, 2, 4, and each of 16, 32, 64 alone or combined with 1, 2 or 4.
enum class Direction : std::uint8_t { None = 0 };

// Keeps a listed code; every other byte gives None.
Direction direction_from_u8(std::uint8_t byte);

struct Button {
    static constexpr std::size_t size = 3;
    std::uint16_t button = 0;
    Code<4> event{};

    auto fields() { return std::tie(button, event); }
    friend bool operator==(const Button&, const Button&) = default;
};

struct Stick {
    std::int8_t x = 0;
    std::int8_t y = 0;
    Direction direction = Direction::None;
    Code<4> event{};

    auto fields() { return std::tie(x, y, direction, event); }
    friend bool operator==(const Stick&, const Stick&) = default;
};

struct Joystick {
    static constexpr std::size_t size = 8;
    Stick left{};
    Stick right{};

    auto fields() { return std::tie(left, right); }
    static Parsed<Joystick> parse(std::span<const std::uint8_t> bytes);  // exactly 8 bytes
    friend bool operator==(const Joystick&, const Joystick&) = default;
};

}  // namespace talvex::protocol::joystick
