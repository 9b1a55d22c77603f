#pragma once
// Commands: a command code with its option and, in the longer forms, further arguments.

#include <cstddef>
#include <cstdint>
#include <tuple>

namespace talvex::protocol::command {

// Codes 1-12, 160-162, 224-230, 234, 235 and 240; the device family gives them no names here.
enum class CommandType : std::uint8_t { None = 0 };

// Keeps a listed code; every other byte gives None.
CommandType command_type_from_u8(std::uint8_t byte);

struct Command2 {
    static constexpr std::size_t size = 2;
    CommandType command_type = CommandType::None;
    std::uint8_t option = 0;

    auto fields() { return std::tie(command_type, option); }
    friend bool operator==(const Command2&, const Command2&) = default;
};

struct Command5 {
    static constexpr std::size_t size = 5;
    CommandType command_type = CommandType::None;
    std::uint8_t option = 0;
    std::uint8_t target = 0;
    std::uint16_t value = 0;

    auto fields() { return std::tie(command_type, option, target, value); }
    friend bool operator==(const Command5&, const Command5&) = default;
};

struct Command7 {
    static constexpr std::size_t size = 7;
    CommandType command_type = CommandType::None;
    std::uint8_t option = 0;
    std::uint8_t target = 0;
    std::uint16_t value = 0;
    std::uint8_t level = 0;
    std::uint8_t step = 0;

    auto fields() { return std::tie(command_type, option, target, value, level, step); }
    friend bool operator==(const Command7&, const Command7&) = default;
};

}  // namespace talvex::protocol::command
