/*
 * Escapes a path byte by byte for display. Bytes from 0x80 up pass unchanged, so names in UTF-8
 * stay readable.
 */
#include "catalogue/quoted_path.hpp"

#include <cstdio>

namespace updater {

std::string quoted_path(std::string_view path) {
    std::string out = "\"";
    for (const char c : path) {
        // Where char is signed, 0xC3 would be -61 and count as below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    char escape[12];
                    std::snprintf(escape, sizeof escape, "\\u{%x}", byte);
                    out += escape;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

}  // namespace updater
