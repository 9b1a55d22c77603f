#pragma once
// An owned script value of the UI engine, released when it goes out of scope.

#include <cstdint>
#include <string_view>

#include "sciter_api.h"
#include "talvex/text_escape.hpp"

namespace gui {

class ScriptValue {
public:
    explicit ScriptValue(const SciterApi& api) : api_(&api) { api.value_init(&value_); }
    ScriptValue(const SciterApi& api, const SciterValue& source) : ScriptValue(api) {
        api.value_copy(&value_, &source);
    }
    ScriptValue(ScriptValue&& other) noexcept : api_(other.api_), value_(other.value_) {
        api_->value_init(&other.value_);
    }
    ScriptValue& operator=(ScriptValue&&) = delete;
    ScriptValue(const ScriptValue&) = delete;
    ScriptValue& operator=(const ScriptValue&) = delete;
    ~ScriptValue() { api_->value_clear(&value_); }

    static ScriptValue text(const SciterApi& api, std::string_view utf8) {
        ScriptValue value(api);
        api.value_string(&value.value_, utf8.data(), static_cast<std::uint32_t>(utf8.size()));
        return value;
    }
    static ScriptValue integer(const SciterApi& api, std::int64_t number) {
        ScriptValue value(api);
        api.value_integer(&value.value_, number);
        return value;
    }
    static ScriptValue boolean(const SciterApi& api, bool flag) {
        ScriptValue value(api);
        api.value_boolean(&value.value_, flag ? 1 : 0);
        return value;
    }

    // An empty value becomes an array or a map at its first item. False when refused.
    bool append(const ScriptValue& item) {
        return api_->value_append(&value_, &item.value_) == SCITER_OK;
    }
    bool set_item(std::string_view key, const ScriptValue& item) {
        return api_->value_set_item(&value_, key.data(), static_cast<std::uint32_t>(key.size()),
                                    &item.value_) == SCITER_OK;
    }
    const SciterValue& raw() const { return value_; }

    // Calls this value as a page function with one argument, waiting for it to return.
    // False when the engine refused the call.
    bool call(const ScriptValue& argument) const {
        return api_->value_invoke(&value_, nullptr, 1, &argument.value_, nullptr, nullptr) ==
               SCITER_OK;
    }
    // The same with two arguments; the call only reads them.
    bool call(const ScriptValue& first, const ScriptValue& second) const {
        SciterValue arguments[2] = {first.value_, second.value_};
        return api_->value_invoke(&value_, nullptr, 2, arguments, nullptr, nullptr) == SCITER_OK;
    }

private:
    const SciterApi* api_;
    SciterValue value_;
};

// A text for the page, from a device, a file or a label: characters that would reorder or break
// its line show as \u{hex}.
inline ScriptValue page_text(const SciterApi& api, std::string_view utf8) {
    return ScriptValue::text(api, talvex::text::line_safe(utf8));
}

}  // namespace gui
