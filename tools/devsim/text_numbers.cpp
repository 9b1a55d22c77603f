/*
 * Formats a byte as four characters; with snprintf's terminating zero they fill the buffer
 * exactly.
 */
#include "text_numbers.hpp"

#include <cstdio>

namespace devsim {

std::string hex_byte(std::uint8_t byte) {
    char text[5];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

}  // namespace devsim
