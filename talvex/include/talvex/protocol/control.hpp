/*
 * Holds flight inputs in four payload forms of 4, 5, 12 and 20 bytes. No two forms share a length,
 * so the length alone tells them apart. The fields() methods return references into the record, so
 * writing through them fills it in place.
 */
#pragma once
// Flight control inputs sent to a drone.

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "talvex/protocol/data_type.hpp"

namespace talvex::protocol::control {

struct Control4 {
    static constexpr std::size_t size = 4;
    std::int8_t roll = 0;
    std::int8_t pitch = 0;
    std::int8_t yaw = 0;
    std::int8_t throttle = 0;

    auto fields() { return std::tie(roll, pitch, yaw, throttle); }
    friend bool operator==(const Control4&, const Control4&) = default;
};

// Control4 followed by the type of message the sender wants back.
struct Control5 {
    static constexpr std::size_t size = 5;
    std::int8_t roll = 0;
    std::int8_t pitch = 0;
    std::int8_t yaw = 0;
    std::int8_t throttle = 0;
    // The four axes use 4 of the 5 bytes, so this code takes exactly one byte on the wire.
    DataType data_type = DataType::None;

    auto fields() { return std::tie(roll, pitch, yaw, throttle, data_type); }
    friend bool operator==(const Control5&, const Control5&) = default;
};

// Six 16-bit values give 6 * 2 = 12 bytes.
struct Control12 {
    static constexpr std::size_t size = 12;
    std::array<std::int16_t, 6> values{};

    auto fields() { return std::tie(values); }
    friend bool operator==(const Control12&, const Control12&) = default;
};

// Five 32-bit values give 5 * 4 = 20 bytes.
struct Control20 {
    static constexpr std::size_t size = 20;
    std::array<std::int32_t, 5> values{};

    auto fields() { return std::tie(values); }
    friend bool operator==(const Control20&, const Control20&) = default;
};

}  // namespace talvex::protocol::control
