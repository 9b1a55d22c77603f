#include "input/input_decoder.hpp"

#include <algorithm>
#include <optional>

#include "talvex/utf8.hpp"

namespace cli::input {
namespace {

constexpr char escape = '\x1b';

struct Piece {
    std::size_t length;
    bool mouse;
};

// A key is cut by its lead byte alone; a byte that opens no sequence is a key of its own.
std::optional<Piece> character(std::string_view bytes) {
    const std::size_t length = std::max<std::size_t>(
        talvex::utf8::sequence_length(static_cast<unsigned char>(bytes[0])), 1);
    if (bytes.size() < length) return std::nullopt;
    return Piece{length, false};
}

// A control sequence "ESC [" parameters, intermediates, final byte. Mouse reports come as
// "ESC [ M" plus three bytes, "ESC [ <" ... "M"/"m" and "ESC [" numbers "M".
std::optional<Piece> control_sequence(std::string_view bytes) {
    if (bytes.size() < 3) return std::nullopt;
    if (bytes[2] == 'M') {
        if (bytes.size() < 6) return std::nullopt;
        return Piece{6, true};
    }
    std::size_t at = 2;
    while (at < bytes.size() && bytes[at] >= 0x20 && bytes[at] <= 0x3F) ++at;
    if (at == bytes.size()) return std::nullopt;
    const char final_byte = bytes[at];
    if (final_byte < 0x40 || final_byte > 0x7E) return Piece{at, false};
    const bool sgr_mouse = bytes[2] == '<' && (final_byte == 'M' || final_byte == 'm');
    const bool numbered_mouse = final_byte == 'M' && at > 2;
    return Piece{at + 1, sgr_mouse || numbered_mouse};
}

std::optional<Piece> next_piece(std::string_view bytes) {
    if (bytes[0] != escape) return character(bytes);
    if (bytes.size() < 2) return std::nullopt;
    if (bytes[1] == '[') return control_sequence(bytes);
    if (bytes[1] == 'O') {
        if (bytes.size() < 3) return std::nullopt;
        return Piece{3, false};
    }
    if (bytes[1] == escape) return Piece{1, false};
    // Alt held with a character.
    const auto held = character(bytes.substr(1));
    if (!held) return std::nullopt;
    return Piece{1 + held->length, false};
}

}  // namespace

Decoded decode_input(std::string_view bytes) {
    Decoded decoded;
    while (decoded.consumed < bytes.size()) {
        const auto piece = next_piece(bytes.substr(decoded.consumed));
        if (!piece) break;
        if (!piece->mouse) decoded.keys.emplace_back(bytes.substr(decoded.consumed, piece->length));
        decoded.consumed += piece->length;
    }
    return decoded;
}

}  // namespace cli::input
