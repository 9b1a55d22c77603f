#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace talvex::protocol::detail {

// The bytes as a text when they are well-formed UTF-8 (no overlong forms, no surrogates, nothing
// past U+10FFFF); otherwise an empty text, so a garbled string never reaches a display.
std::string utf8_text(std::span<const std::uint8_t> bytes);

}  // namespace talvex::protocol::detail
