// The JSON form of one update record.

#include <cstdio>
#include <string_view>

#include "record_fields.hpp"
#include "updater/update_record.hpp"

namespace updater::record {
namespace {

// Ports, file names and USB strings come from outside: quotes, backslashes and control
// characters are escaped. Their other bytes are UTF-8 already: the catalogue takes no other
// file names, and the kernel names its devices and converts USB strings to UTF-8.
std::string json_string(std::string_view text) {
    if (text.empty()) return "null";
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

std::string to_json_line(const ServiceRecord& record) {
    std::string line;
    for (const auto& field : record_fields(record)) {
        line += line.empty() ? "{\"" : ",\"";
        line += field.name;
        line += "\":";
        line += field.kind == RecordField::Kind::Number ? field.value : json_string(field.value);
    }
    return line + "}\n";
}

}  // namespace updater::record
