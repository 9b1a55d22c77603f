#pragma once
// Monitor messages: a value with its type code, optionally stamped with a 32-bit or 64-bit time.
// The first payload byte of a Monitor frame chooses the record; each parser gets the bytes after
// it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <tuple>
#include <vector>

#include "talvex/protocol/field.hpp"

namespace talvex::protocol::monitor {

struct Monitor0 {
    static constexpr std::size_t size = 2;
    Code<9> value_type{};
    std::uint8_t index = 0;
    std::vector<std::uint64_t> values{};  // never filled from the wire

    auto fields() { return std::tie(value_type, index); }
    static Parsed<Monitor0> parse(std::span<const std::uint8_t> bytes);  // exactly 2 bytes
    friend bool operator==(const Monitor0&, const Monitor0&) = default;
};

// A monitor value stamped with a time of 32 (Monitor4) or 64 (Monitor8) bits.
template <typename Time>
struct TimedMonitor {
    static constexpr std::size_t size = sizeof(Time) + 2;
    Time time = 0;
    Code<9> value_type{};
    std::uint8_t index = 0;
    std::vector<std::uint64_t> values{};  // never filled from the wire

    auto fields() { return std::tie(time, value_type, index); }
    // Exactly 6 bytes for Monitor4, 10 for Monitor8.
    static Parsed<TimedMonitor> parse(std::span<const std::uint8_t> bytes);
    friend bool operator==(const TimedMonitor&, const TimedMonitor&) = default;
};

using Monitor4 = TimedMonitor<std::uint32_t>;
using Monitor8 = TimedMonitor<std::uint64_t>;

}  // namespace talvex::protocol::monitor
