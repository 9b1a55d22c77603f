/*
 * Appends fields to `fields_` without the closing brace, which `str()` adds to a copy, so a field
 * can still follow a call to `str()`.
 */
#include "json/json_object.hpp"

#include "talvex/text_escape.hpp"

namespace cli::json {

JsonObject& JsonObject::text(std::string_view name, std::string_view value) {
    return raw(name, value.empty() ? "null" : talvex::text::json_string(value));
}

JsonObject& JsonObject::raw(std::string_view name, std::string_view value) {
    // Only the first field opens the brace.
    fields_ += fields_.empty() ? "{" : ",";
    fields_ += talvex::text::json_string(name);
    fields_ += ':';
    fields_ += value;
    return *this;
}

}  // namespace cli::json
