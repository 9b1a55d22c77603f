#pragma once
// Reading UTF-8 that comes from outside (device texts, file names, the terminal), strictly: no
// overlong forms, no surrogates, nothing past U+10FFFF.

#include <cstddef>
#include <optional>
#include <string_view>

namespace talvex::utf8 {

// Bytes in the sequence a lead byte opens: 1 to 4, or 0 for a byte that opens none (a
// continuation byte, C0, C1, F5 to FF).
std::size_t sequence_length(unsigned char lead);

struct CodePoint {
    // Empty when the sequence is broken: a byte that opens none, a cut sequence, an overlong form,
    // a surrogate or a value past U+10FFFF.
    std::optional<char32_t> value;
    // Bytes the sequence took, at least 1: its lead and the continuation bytes that followed it,
    // up to the length the lead names.
    std::size_t length = 1;
};

// The first sequence of a text that is not empty.
CodePoint decode_first(std::string_view text);

// Whether the whole text is well-formed.
bool is_valid(std::string_view text);

}  // namespace talvex::utf8
