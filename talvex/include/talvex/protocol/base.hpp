/*
 * Plain payload structs whose fields() ties references to the members in declaration order, so
 * that generic code can read or fill them without knowing the type. Each `size` counts the packed
 * bytes of the fields and is not sizeof, which may include padding.
 */
#pragma once
// System-level messages: liveness, acknowledgement, errors, addressing and pairing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "talvex/protocol/data_type.hpp"

namespace talvex::protocol::base {

struct Ping {
    static constexpr std::size_t size = 8;
    std::uint64_t system_time = 0;

    // Not const, so the tie holds writable references, valid only while the struct lives. A new
    // member has to join both the tie and `size`.
    auto fields() { return std::tie(system_time); }
    friend bool operator==(const Ping&, const Ping&) = default;
};

struct Ack {
    // 8 + 1 + 2 bytes, so the data type counts as one; sizeof(Ack) is larger because of alignment.
    static constexpr std::size_t size = 11;
    std::uint64_t system_time = 0;
    DataType data_type = DataType::None;
    std::uint16_t crc16 = 0;

    auto fields() { return std::tie(system_time, data_type, crc16); }
    friend bool operator==(const Ack&, const Ack&) = default;
};

struct Error {
    static constexpr std::size_t size = 16;
    std::uint64_t system_time = 0;
    std::array<std::uint8_t, 8> flags{};

    auto fields() { return std::tie(system_time, flags); }
    friend bool operator==(const Error&, const Error&) = default;
};

struct Address {
    static constexpr std::size_t size = 16;
    std::array<std::uint8_t, 16> address{};

    auto fields() { return std::tie(address); }
    friend bool operator==(const Address&, const Address&) = default;
};

struct SystemInformation {
    static constexpr std::size_t size = 8;
    std::uint32_t crc32_bootloader = 0;
    std::uint32_t crc32_application = 0;

    auto fields() { return std::tie(crc32_bootloader, crc32_application); }
    friend bool operator==(const SystemInformation&, const SystemInformation&) = default;
};

struct Administrator {
    static constexpr std::size_t size = 16;
    std::array<std::uint8_t, 16> key{};

    auto fields() { return std::tie(key); }
    friend bool operator==(const Administrator&, const Administrator&) = default;
};

struct Pairing {
    // Three 2-byte addresses and five settings bytes: 3 * 2 + 5 = 11, an odd count that 16-bit
    // alignment rounds up in sizeof.
    static constexpr std::size_t size = 11;
    std::array<std::uint16_t, 3> addresses{};
    std::array<std::uint8_t, 5> settings{};

    auto fields() { return std::tie(addresses, settings); }
    friend bool operator==(const Pairing&, const Pairing&) = default;
};

struct Rssi {
    static constexpr std::size_t size = 1;
    // Signed: a raw byte of 0xC8 reads as -56, not 200.
    std::int8_t rssi = 0;

    auto fields() { return std::tie(rssi); }
    friend bool operator==(const Rssi&, const Rssi&) = default;
};

}  // namespace talvex::protocol::base
