/*
 * Carries motor settings in two families: four forms without a target and two that begin with one.
 * Within a family the length picks the form, but across them it does not, since both have a 3-byte
 * and a 4-byte record. The message type therefore has to be settled before the length is used.
 */
#pragma once
// Motor speeds, for all motors at once or for a single one. Rotation is code 1-2.

#include <cstddef>
#include <cstdint>
#include <tuple>

#include "talvex/protocol/field.hpp"

namespace talvex::protocol::motor {

struct Motor2 {
    static constexpr std::size_t size = 2;
    std::uint16_t value = 0;

    auto fields() { return std::tie(value); }
    friend bool operator==(const Motor2&, const Motor2&) = default;
};

// Rotation precedes the value, 1 + 2 = 3 bytes. A rotation byte of 3 is stored as 0.
struct Motor3 {
    static constexpr std::size_t size = 3;
    Code<2> rotation{};
    std::uint16_t value = 0;

    auto fields() { return std::tie(rotation, value); }
    friend bool operator==(const Motor3&, const Motor3&) = default;
};

struct Motor4 {
    static constexpr std::size_t size = 4;
    std::uint16_t value = 0;
    std::uint16_t duration = 0;

    auto fields() { return std::tie(value, duration); }
    friend bool operator==(const Motor4&, const Motor4&) = default;
};

struct Motor5 {
    static constexpr std::size_t size = 5;
    Code<2> rotation{};
    std::uint16_t value = 0;
    std::uint16_t duration = 0;

    auto fields() { return std::tie(rotation, value, duration); }
    friend bool operator==(const Motor5&, const Motor5&) = default;
};

// Unlike the first byte of Motor3, the target is kept whole, from 0 to 255.
struct MotorSingle3 {
    static constexpr std::size_t size = 3;
    std::uint8_t target = 0;
    std::uint16_t value = 0;

    auto fields() { return std::tie(target, value); }
    friend bool operator==(const MotorSingle3&, const MotorSingle3&) = default;
};

// Two single bytes and a 16-bit value make 4, the length Motor4 reaches with two 16-bit values.
struct MotorSingle4 {
    static constexpr std::size_t size = 4;
    std::uint8_t target = 0;
    Code<2> rotation{};
    std::uint16_t value = 0;

    auto fields() { return std::tie(target, rotation, value); }
    friend bool operator==(const MotorSingle4&, const MotorSingle4&) = default;
};

}  // namespace talvex::protocol::motor
