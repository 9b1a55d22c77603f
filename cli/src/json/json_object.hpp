#pragma once
// One JSON object built field by field, in order: strings escaped to strict UTF-8 JSON, an
// empty text written as null (not known).

#include <string>
#include <string_view>

namespace cli::json {

class JsonObject {
public:
    JsonObject& text(std::string_view name, std::string_view value);
    // A number or any JSON already well formed (an object, true, false).
    JsonObject& raw(std::string_view name, std::string_view value);
    JsonObject& number(std::string_view name, std::uint64_t value) {
        return raw(name, std::to_string(value));
    }
    JsonObject& flag(std::string_view name, bool value) {
        return raw(name, value ? "true" : "false");
    }
    std::string str() const { return fields_.empty() ? "{}" : fields_ + "}"; }

private:
    std::string fields_;
};

}  // namespace cli::json
