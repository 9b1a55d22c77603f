// Arrays and maps of script values. They only ever travel into the page, so each keeps its
// content as the JSON text that the page parses.

#include <glib.h>

#include <string>

#include "script_values.hpp"
#include "talvex/text_escape.hpp"

namespace sciter_standin {

namespace {

// Makes an undefined value the empty composite of `type`; false for any other kind of value.
bool make_composite(SciterValue* value, uint32_t type, const char* empty) {
    if (value->type == SV_UNDEFINED) {
        value->type = type;
        value->text = g_strdup(empty);
        value->number = 2;
    }
    return value->type == type;
}

// Puts `member` before the closing bracket, after a comma when the composite is not empty.
void add_member(SciterValue* value, const std::string& member) {
    std::string text = value->text;
    const bool empty = text.size() == 2;
    text.insert(text.size() - 1, (empty ? "" : ",") + member);
    g_free(value->text);
    value->text = g_strndup(text.data(), text.size());
    value->number = static_cast<int64_t>(text.size());
}

}  // namespace

int value_append(SciterValue* array, const SciterValue* item) {
    if (array == nullptr || item == nullptr || array == item) return SCITER_BAD_VALUE;
    if (!make_composite(array, SV_ARRAY, "[]")) return SCITER_BAD_VALUE;
    add_member(array, to_json(*item));
    return SCITER_OK;
}

int value_set_item(SciterValue* map, const char* key_utf8, uint32_t key_length,
                   const SciterValue* item) {
    if (map == nullptr || item == nullptr || map == item ||
        (key_utf8 == nullptr && key_length != 0))
        return SCITER_BAD_VALUE;
    if (!make_composite(map, SV_MAP, "{}")) return SCITER_BAD_VALUE;
    const std::string key = talvex::text::json_string(
        std::string_view(key_utf8 == nullptr ? "" : key_utf8, key_length));
    add_member(map, key + ":" + to_json(*item));
    return SCITER_OK;
}

}  // namespace sciter_standin
