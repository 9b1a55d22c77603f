/*
 * Makes, copies and frees SciterValue records and converts them to and from JavaScriptCore values
 * and JSON. A record owns its text, a GLib allocation, so the setters go through value_clear
 * before writing and value_copy duplicates the string. Arguments of calls from the page come in
 * through from_wire and the replies leave through to_wire, while results of page functions come in
 * through from_result.
 */
#include "script_values.hpp"

#include <glib.h>

#include <cmath>
#include <string>
#include <string_view>

#include "talvex/text_escape.hpp"

namespace sciter_standin {

namespace {

// Shared by strings and errors. Null utf8 is accepted only with length 0 and gives empty text. The
// old text is freed before the copy, so utf8 must not point into it.
int set_text(SciterValue* value, uint32_t type, const char* utf8, uint32_t length) {
    if (value == nullptr || (utf8 == nullptr && length != 0)) return SCITER_BAD_VALUE;
    value_clear(value);
    value->type = type;
    value->text = g_strndup(utf8 == nullptr ? "" : utf8, length);
    value->number = length;
    return SCITER_OK;
}

}  // namespace

// A missing property reads as "undefined", the text JavaScript gives that value, not as an empty
// string.
std::string property_text(JSCValue* object, const char* name) {
    JSCValue* property = jsc_value_object_get_property(object, name);
    char* text = jsc_value_to_string(property);
    std::string result = text == nullptr ? "" : text;
    g_free(text);
    g_object_unref(property);
    return result;
}

std::uint32_t property_number(JSCValue* object, const char* name) {
    JSCValue* property = jsc_value_object_get_property(object, name);
    const double number = jsc_value_to_double(property);
    g_object_unref(property);
    // NaN fails the comparison and, like a negative number, gives 0; 2.7 is cut to 2.
    return number > 0 ? static_cast<std::uint32_t>(number) : 0;
}

// Overwrites without freeing, so it suits fresh storage; value_clear is for a value that may own
// text.
void value_init(SciterValue* value) {
    if (value == nullptr) return;
    *value = SciterValue{SV_UNDEFINED, 0, 0, nullptr};
}

void value_clear(SciterValue* value) {
    if (value == nullptr) return;
    g_free(value->text);
    value_init(value);
}

int value_copy(SciterValue* destination, const SciterValue* source) {
    if (destination == nullptr || source == nullptr) return SCITER_BAD_VALUE;
    // Without this check, clearing the destination would free the very text about to be copied.
    if (destination == source) return SCITER_OK;
    value_clear(destination);
    *destination = *source;
    // The assignment above copied only the pointer; the destination needs its own string so that
    // both values can be cleared.
    if (source->text != nullptr) destination->text = g_strdup(source->text);
    return SCITER_OK;
}

int value_string(SciterValue* value, const char* utf8, uint32_t length) {
    return set_text(value, SV_STRING, utf8, length);
}

int value_error(SciterValue* value, const char* utf8, uint32_t length) {
    return set_text(value, SV_ERROR, utf8, length);
}

int value_integer(SciterValue* value, int64_t number) {
    if (value == nullptr) return SCITER_BAD_VALUE;
    value_clear(value);
    value->type = SV_INT;
    value->number = number;
    return SCITER_OK;
}

int value_boolean(SciterValue* value, int flag) {
    if (value == nullptr) return SCITER_BAD_VALUE;
    value_clear(value);
    value->type = SV_BOOL;
    value->number = flag != 0 ? 1 : 0;
    return SCITER_OK;
}

std::string to_json(const SciterValue& value) {
    switch (value.type) {
        case SV_BOOL:
            return value.number != 0 ? "true" : "false";
        case SV_INT:
        case SV_FUNCTION:
            return std::to_string(value.number);
        case SV_STRING:
        case SV_ERROR:
            return talvex::text::json_string(value.text == nullptr ? "" : value.text);
        case SV_ARRAY:
        case SV_MAP:
            // Arrays and maps already hold their JSON in text.
            return value.text;
        default:
            return "null";
    }
}

// Starts with value_init, so out must not own text yet. Non-objects and unknown tags stay
// undefined; {t: 'int', v: 5} becomes SV_INT with number 5.
void from_wire(JSCValue* wire, uint32_t window, SciterValue* out) {
    value_init(out);
    if (!jsc_value_is_object(wire)) return;
    const std::string kind = property_text(wire, "t");
    JSCValue* content = jsc_value_object_get_property(wire, "v");
    if (kind == "string") {
        const std::string text = property_text(wire, "v");
        value_string(out, text.data(), static_cast<uint32_t>(text.size()));
    } else if (kind == "int") {
        value_integer(out, static_cast<int64_t>(jsc_value_to_double(content)));
    } else if (kind == "bool") {
        value_boolean(out, jsc_value_to_boolean(content));
    } else if (kind == "function") {
        out->type = SV_FUNCTION;
        out->window = window;
        out->number = static_cast<int64_t>(jsc_value_to_double(content));
    }
    g_object_unref(content);
}

void from_result(JSCValue* result, SciterValue* out) {
    value_init(out);
    if (result == nullptr) return;
    if (jsc_value_is_boolean(result)) {
        value_boolean(out, jsc_value_to_boolean(result));
    } else if (jsc_value_is_number(result)) {
        const double number = jsc_value_to_double(result);
        // 3.0 becomes the integer 3, while 2.5 and NaN leave out undefined.
        if (std::trunc(number) == number) value_integer(out, static_cast<int64_t>(number));
    } else if (jsc_value_is_string(result)) {
        char* text = jsc_value_to_string(result);
        value_string(out, text, static_cast<uint32_t>(std::string_view(text).size()));
        g_free(text);
    }
}

// The caller owns the returned reference and must unref it. Types without a case, such as
// functions and arrays, become undefined.
JSCValue* to_wire(JSCContext* context, const SciterValue& value) {
    switch (value.type) {
        case SV_BOOL:
            return jsc_value_new_boolean(context, value.number != 0);
        case SV_INT:
            return jsc_value_new_number(context, static_cast<double>(value.number));
        case SV_STRING:
            return jsc_value_new_string(context, value.text == nullptr ? "" : value.text);
        default:
            return jsc_value_new_undefined(context);
    }
}

}  // namespace sciter_standin
