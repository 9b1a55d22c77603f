#pragma once
// Field types shared by the message records, and the result of a payload parser.
//
// Each fixed-layout record lists its wire fields in order through `fields()`; the types of those
// fields say how their bytes are read (width, code range, flag), and `size` is the payload length
// that selects the record. Bytes between the last field and `size` are carried but not stored.

#include <cstdint>
#include <string>
#include <variant>

namespace talvex::protocol {

// A one-byte code whose valid values are 1 to Last; any other byte is stored as 0.
template <std::uint8_t Last>
struct Code {
    std::uint8_t value = 0;

    static constexpr Code from_u8(std::uint8_t byte) {
        return Code{byte >= 1 && byte <= Last ? byte : std::uint8_t{0}};
    }
    friend bool operator==(const Code&, const Code&) = default;
};

// A byte that means something only when it is exactly 1.
using ExactlyOne = Code<1>;

struct ParseError {
    std::string text{};
    friend bool operator==(const ParseError&, const ParseError&) = default;
};

inline constexpr const char* wrong_length = "Wrong length";

// A parsed record, or the reason it could not be parsed.
template <typename Record>
using Parsed = std::variant<Record, ParseError>;

}  // namespace talvex::protocol
