// The JSON form of one update record.

#include <cstdio>
#include <string_view>

#include "record_fields.hpp"
#include "talvex/text_escape.hpp"
#include "updater/update_record.hpp"

namespace updater::record {
namespace {

// Ports, file names, labels and USB strings come from outside and may hold any bytes: the line
// stays strict UTF-8 JSON whatever they are. An unknown field is null.
std::string json_string(std::string_view text) {
    return text.empty() ? "null" : talvex::text::json_string(text);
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
