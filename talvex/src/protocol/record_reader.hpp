#pragma once
// Reads a fixed-layout record from its payload, field by field in the order its `fields()` gives.
// The type of each field says how many little-endian bytes it takes and how they are normalised.

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>

#include "talvex/communication/detail/little_endian.hpp"
#include "talvex/protocol/buzzer.hpp"
#include "talvex/protocol/command.hpp"
#include "talvex/protocol/data_type.hpp"
#include "talvex/protocol/field.hpp"
#include "talvex/protocol/joystick.hpp"

namespace talvex::protocol::detail {

template <typename T>
concept Record = requires(T& record) {
    record.fields();
};

// Bytes a field takes on the wire: a number or code takes its own size (a one-byte Code or flag
// included); arrays and nested records add up their parts.
template <typename T>
struct WireWidth : std::integral_constant<std::size_t, sizeof(T)> {
    static_assert(std::is_integral_v<T> || std::is_enum_v<T> || sizeof(T) == 1,
                  "a field type without a wire width");
};
template <typename T, std::size_t N>
struct WireWidth<std::array<T, N>> : std::integral_constant<std::size_t, N * WireWidth<T>::value> {
};
template <typename... Fields>
struct WireWidth<std::tuple<Fields&...>>
    : std::integral_constant<std::size_t, (WireWidth<Fields>::value + ... + 0)> {};
template <Record T>
struct WireWidth<T> : WireWidth<decltype(std::declval<T&>().fields())> {};

class FieldReader {
public:
    explicit FieldReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    template <std::integral T>
    requires(!std::same_as<T, bool>) void read(T& value) {
        using Word = std::make_unsigned_t<T>;
        value = static_cast<T>(communication::detail::read_le<Word>(bytes_, position_));
        position_ += sizeof(Word);
    }
    void read(bool& flag) { flag = next_byte() != 0; }
    void read(DataType& type) { type = data_type_from_u8(next_byte()); }
    void read(command::CommandType& type) { type = command::command_type_from_u8(next_byte()); }
    void read(joystick::Direction& direction) {
        direction = joystick::direction_from_u8(next_byte());
    }
    void read(buzzer::Scale& scale) {
        std::uint16_t value = 0;
        read(value);
        scale = buzzer::scale_from_u16(value);
    }
    template <std::uint8_t Last>
    void read(Code<Last>& code) {
        code = Code<Last>::from_u8(next_byte());
    }
    template <typename T, std::size_t N>
    void read(std::array<T, N>& values) {
        for (auto& value : values) read(value);
    }
    template <Record T>
    void read(T& record) {
        std::apply([this](auto&... field) { (this->read(field), ...); }, record.fields());
    }

private:
    std::uint8_t next_byte() { return bytes_[position_++]; }

    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

// The record when the payload has exactly the record's size; bytes past its fields are skipped.
template <Record T>
std::optional<T> read_exact(std::span<const std::uint8_t> payload) {
    static_assert(WireWidth<T>::value <= T::size, "the fields do not fit in the record's size");
    if (payload.size() != T::size) return std::nullopt;
    T record{};
    FieldReader(payload).read(record);
    return record;
}

template <Record T>
Parsed<T> parse_exact(std::span<const std::uint8_t> payload) {
    if (auto record = read_exact<T>(payload)) return std::move(*record);
    return ParseError{wrong_length};
}

}  // namespace talvex::protocol::detail
