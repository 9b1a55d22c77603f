#pragma once
// Monitor messages: a value with its type code, optionally stamped with a 32-bit or 64-bit time.
// The first payload byte of a Monitor frame chooses the record; each parser gets the bytes after it.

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

struct Monitor4 {
    static constexpr std::size_t size = 6;
    std::uint32_t time = 0;
    Code<9> value_type{};
    std::uint8_t index = 0;
    std::vector<std::uint64_t> values{};  // never filled from the wire

    auto fields() { return std::tie(time, value_type, index); }
    static Parsed<Monitor4> parse(std::span<const std::uint8_t> bytes);  // exactly 6 bytes
    friend bool operator==(const Monitor4&, const Monitor4&) = default;
};

struct Monitor8 {
    static constexpr std::size_t size = 10;
    std::uint64_t time = 0;
    Code<9> value_type{};
    std::uint8_t index = 0;
    std::vector<std::uint64_t> values{};  // never filled from the wire

    auto fields() { return std::tie(time, value_type, index); }
    static Parsed<Monitor8> parse(std::span<const std::uint8_t> bytes);  // exactly 10 bytes
    friend bool operator==(const Monitor8&, const Monitor8&) = default;
};

}  // namespace talvex::protocol::monitor
