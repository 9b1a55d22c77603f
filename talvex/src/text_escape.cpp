#include "talvex/text_escape.hpp"

#include <cstdio>

#include "talvex/utf8.hpp"

namespace talvex::text {
namespace {

std::string hex_escape(const char* format, unsigned value) {
    char escape[16];
    std::snprintf(escape, sizeof escape, format, value);
    return escape;
}

// The short escape of an ASCII byte, or nothing when it needs none or only the long one.
const char* short_escape(char c) {
    switch (c) {
        case '"':
            return "\\\"";
        case '\\':
            return "\\\\";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        case '\0':
            return "\\0";
        default:
            return nullptr;
    }
}

bool is_control(char32_t code_point) {
    return code_point < 0x20 || (code_point >= 0x7F && code_point < 0xA0);
}

// U+2028 and U+2029 end a line in JavaScript and in some readers of JSON lines.
bool is_line_separator(char32_t code_point) { return code_point == 0x2028 || code_point == 0x2029; }

}  // namespace

std::string quoted(std::string_view text) { return "\"" + escaped(text) + "\""; }

std::string escaped(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        const auto first = utf8::decode_first(text);
        if (!first.value) {
            out += hex_escape("\\x{%x}", static_cast<unsigned char>(text.front()));
            text.remove_prefix(1);
            continue;
        }
        if (const char* escape = short_escape(text.front())) {
            out += escape;
        } else if (is_control(*first.value)) {
            out += hex_escape("\\u{%x}", static_cast<unsigned>(*first.value));
        } else {
            out += text.substr(0, first.length);
        }
        text.remove_prefix(first.length);
    }
    return out;
}

std::string json_string(std::string_view text) {
    std::string out = "\"";
    while (!text.empty()) {
        const auto first = utf8::decode_first(text);
        const auto byte = static_cast<unsigned char>(text.front());
        if (!first.value) {
            // Strict JSON is UTF-8: a stray byte (a Latin-1 label, a raw USB string) is read as
            // the Latin-1 character it would be, so it stays legible.
            out += hex_escape("\\u%04x", byte);
            text.remove_prefix(1);
            continue;
        }
        if (text.front() == '"' || text.front() == '\\') {
            out += '\\';
            out += text.front();
        } else if (byte < 0x20 || byte == 0x7F || is_line_separator(*first.value)) {
            out += hex_escape("\\u%04x", static_cast<unsigned>(*first.value));
        } else {
            out += text.substr(0, first.length);
        }
        text.remove_prefix(first.length);
    }
    return out + "\"";
}

}  // namespace talvex::text
