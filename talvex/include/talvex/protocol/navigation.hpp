/*
 * Holds navigation messages as fixed-length records, read field by field in the order fields()
 * gives. Monitor, Heading and LocationAdjust are all 17 bytes long, so the length identifies a
 * record only once the message type is known. Among the targets, 7 or 25 bytes is enough to
 * choose. Where the fields add up to less than size, the difference is the trailing byte that is
 * dropped.
 */
#pragma once
// Satellite navigation: targets, locations, heading and receiver state.

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "talvex/protocol/field.hpp"

namespace talvex::protocol::navigation {

// The last byte is carried on the wire but not kept.
struct Target7 {
    // The stored fields take 1 + 1 + 4 = 6 bytes, and the seventh is the dropped one.
    static constexpr std::size_t size = 7;
    std::uint8_t index = 0;
    Code<4> action{};
    std::uint32_t value = 0;

    auto fields() { return std::tie(index, action, value); }
    friend bool operator==(const Target7&, const Target7&) = default;
};

struct Target25 {
    // This is the wire length, 1 + 8 + 8 + 4 + 1 + 2 + 1, and not sizeof. Alignment of the wider
    // members normally pads the struct, so it cannot be filled by copying 25 bytes over it.
    static constexpr std::size_t size = 25;
    std::uint8_t index = 0;
    std::uint64_t latitude = 0;
    std::uint64_t longitude = 0;
    std::uint32_t altitude = 0;
    std::uint8_t flight_mode = 0;
    std::uint16_t speed = 0;
    std::uint8_t rotation = 0;

    auto fields() {
        return std::tie(index, latitude, longitude, altitude, flight_mode, speed, rotation);
    }
    friend bool operator==(const Target25&, const Target25&) = default;
};

// The fields fill the payload exactly: 2 + 8 + 8 + 4 = 22 bytes.
struct Location {
    static constexpr std::size_t size = 22;
    std::uint16_t fix = 0;
    std::uint64_t latitude = 0;
    std::uint64_t longitude = 0;
    std::uint32_t altitude = 0;

    auto fields() { return std::tie(fix, latitude, longitude, altitude); }
    friend bool operator==(const Location&, const Location&) = default;
};

// The state byte comes first, followed by 4 * 4 = 16 bytes of values.
struct Monitor {
    static constexpr std::size_t size = 17;
    Code<6> state{};
    std::array<std::uint32_t, 4> values{};

    auto fields() { return std::tie(state, values); }
    friend bool operator==(const Monitor&, const Monitor&) = default;
};

// The last byte is carried on the wire but not kept.
struct Heading {
    static constexpr std::size_t size = 17;
    std::array<std::uint32_t, 4> values{};

    auto fields() { return std::tie(values); }
    friend bool operator==(const Heading&, const Heading&) = default;
};

struct Counter {
    static constexpr std::size_t size = 4;
    std::uint16_t target_count = 0;
    std::uint16_t target_index = 0;

    auto fields() { return std::tie(target_count, target_index); }
    friend bool operator==(const Counter&, const Counter&) = default;
};

// The last byte is carried on the wire but not kept.
struct Satellite {
    // The fields add up to 4 + 2 + 8 + 4 + 2 = 20, one less than the payload.
    static constexpr std::size_t size = 21;
    std::uint32_t time_of_week = 0;
    std::uint16_t week = 0;
    std::array<std::uint8_t, 8> status{};
    std::uint32_t accuracy = 0;
    std::uint16_t satellites = 0;

    auto fields() { return std::tie(time_of_week, week, status, accuracy, satellites); }
    friend bool operator==(const Satellite&, const Satellite&) = default;
};

struct LocationAdjust {
    static constexpr std::size_t size = 17;
    std::uint8_t mode = 0;
    std::uint64_t latitude = 0;
    std::uint64_t longitude = 0;

    auto fields() { return std::tie(mode, latitude, longitude); }
    friend bool operator==(const LocationAdjust&, const LocationAdjust&) = default;
};

}  // namespace talvex::protocol::navigation
