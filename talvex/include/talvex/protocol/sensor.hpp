/*
 * Holds sensor readings and stored settings as fixed-length records whose fields add up exactly to
 * size, so no payload byte is dropped. Several records share a length: RawMotion, Position12,
 * Range and Bias take 12 bytes, and RawFlow, Trim and LostConnection take 8. The message type must
 * therefore be known first, and the length then serves as a check or, for positions, as the choice
 * between two forms.
 */
#pragma once
// Sensor readings and flight state reported by a drone.

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>

namespace talvex::protocol::sensor {

struct RawMotion {
    static constexpr std::size_t size = 12;
    std::array<std::int16_t, 3> accel{};
    std::array<std::int16_t, 3> gyro{};

    auto fields() { return std::tie(accel, gyro); }
    friend bool operator==(const RawMotion&, const RawMotion&) = default;
};

struct RawFlow {
    static constexpr std::size_t size = 8;
    std::int32_t x = 0;
    std::int32_t y = 0;

    auto fields() { return std::tie(x, y); }
    friend bool operator==(const RawFlow&, const RawFlow&) = default;
};

struct Attitude {
    static constexpr std::size_t size = 6;
    std::int16_t roll = 0;
    std::int16_t pitch = 0;
    std::int16_t yaw = 0;

    auto fields() { return std::tie(roll, pitch, yaw); }
    friend bool operator==(const Attitude&, const Attitude&) = default;
};

// Three 32-bit values make 12 bytes, and they are laid out like the first half of Position24.
struct Position12 {
    static constexpr std::size_t size = 12;
    std::array<std::int32_t, 3> position{};

    auto fields() { return std::tie(position); }
    friend bool operator==(const Position12&, const Position12&) = default;
};

// Position and velocity take 12 bytes each. Swapping them in fields() would still fit the 24 bytes
// but exchange their meaning.
struct Position24 {
    static constexpr std::size_t size = 24;
    std::array<std::int32_t, 3> position{};
    std::array<std::int32_t, 3> velocity{};

    auto fields() { return std::tie(position, velocity); }
    friend bool operator==(const Position24&, const Position24&) = default;
};

// Three groups of three 16-bit values give 3 * 3 * 2 = 18 bytes, which is RawMotion's layout with
// the angles added.
struct Motion {
    static constexpr std::size_t size = 18;
    std::array<std::int16_t, 3> accel{};
    std::array<std::int16_t, 3> gyro{};
    std::array<std::int16_t, 3> angle{};

    auto fields() { return std::tie(accel, gyro, angle); }
    friend bool operator==(const Motion&, const Motion&) = default;
};

struct Range {
    static constexpr std::size_t size = 12;
    std::array<std::int16_t, 6> distances{};

    // The tuple has one element, a reference to the whole array, and not six separate distances.
    auto fields() { return std::tie(distances); }
    friend bool operator==(const Range&, const Range&) = default;
};

// Three 32-bit times and one 16-bit counter give 12 + 2 = 14 bytes.
struct Count {
    static constexpr std::size_t size = 14;
    std::array<std::uint32_t, 3> times{};
    std::uint16_t takeoffs = 0;

    auto fields() { return std::tie(times, takeoffs); }
    friend bool operator==(const Count&, const Count&) = default;
};

// The layout equals that of RawMotion, but the type stays separate so that Data can tell the two
// apart. An alias to RawMotion would put the same type into the variant twice.
struct Bias {
    static constexpr std::size_t size = 12;
    std::array<std::int16_t, 3> accel{};
    std::array<std::int16_t, 3> gyro{};

    auto fields() { return std::tie(accel, gyro); }
    friend bool operator==(const Bias&, const Bias&) = default;
};

struct Trim {
    static constexpr std::size_t size = 8;
    std::array<std::int16_t, 4> values{};

    auto fields() { return std::tie(values); }
    friend bool operator==(const Trim&, const Trim&) = default;
};

// Four single bytes come before the 32-bit time, 4 + 4 = 8.
struct LostConnection {
    static constexpr std::size_t size = 8;
    std::array<std::uint8_t, 4> settings{};
    std::uint32_t time = 0;

    auto fields() { return std::tie(settings, time); }
    friend bool operator==(const LostConnection&, const LostConnection&) = default;
};

struct MagnetometerOffset {
    static constexpr std::size_t size = 2;
    std::int16_t offset = 0;

    auto fields() { return std::tie(offset); }
    friend bool operator==(const MagnetometerOffset&, const MagnetometerOffset&) = default;
};

}  // namespace talvex::protocol::sensor
