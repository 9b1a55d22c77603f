#pragma once
// Script values of the table: made, copied and released here, and turned into the page's
// JavaScript values and back.

#include <jsc/jsc.h>

#include <cstdint>
#include <string>

#include "sciter_api.h"

namespace sciter_standin {

void value_init(SciterValue* value);
void value_clear(SciterValue* value);
int value_copy(SciterValue* destination, const SciterValue* source);
int value_string(SciterValue* value, const char* utf8, uint32_t length);
int value_integer(SciterValue* value, int64_t number);
int value_boolean(SciterValue* value, int flag);
int value_error(SciterValue* value, const char* utf8, uint32_t length);
int value_append(SciterValue* array, const SciterValue* item);
int value_set_item(SciterValue* map, const char* key_utf8, uint32_t key_length,
                   const SciterValue* item);

// The value as JSON for a call into the page; functions go as their registry id.
std::string to_json(const SciterValue& value);

// A property of a page object as text, and as a whole number (0 when it is none).
std::string property_text(JSCValue* object, const char* name);
std::uint32_t property_number(JSCValue* object, const char* name);

// A value that the page sent: {t: "string"|"int"|"bool"|"function"|..., v: ...}.
void from_wire(JSCValue* wire, uint32_t window, SciterValue* out);

// A plain JavaScript result of a page function.
void from_result(JSCValue* result, SciterValue* out);

// The value in the page's wire form, for a method reply.
JSCValue* to_wire(JSCContext* context, const SciterValue& value);

}  // namespace sciter_standin
