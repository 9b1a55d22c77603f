// Messages the page's script posts to the window: calls of `view` methods, handed to the attached
// handlers, and diagnostics, handed to the window's debug output.

#include <string>
#include <vector>

#include "engine_window.hpp"
#include "script_values.hpp"

namespace sciter_standin {

// Sorts a page message by its kind. Both paths settle reply before returning TRUE, which tells
// WebKit that the message was answered here.
gboolean EngineWindow::on_script_message(WebKitUserContentManager*, JSCValue* message,
                                         WebKitScriptMessageReply* reply, gpointer self) {
    auto* window = static_cast<EngineWindow*>(self);
    if (property_text(message, "kind") == "call") {
        window->method_call(message, reply);
        return TRUE;
    }
    window->diagnostic(property_number(message, "severity"), property_text(message, "text"));
    // The page gets a promise from postMessage even for diagnostics; replying with undefined
    // resolves it.
    JSCValue* nothing = jsc_value_new_undefined(jsc_value_get_context(message));
    webkit_script_message_reply_return_value(reply, nothing);
    g_object_unref(nothing);
    return TRUE;
}

void EngineWindow::method_call(JSCValue* message, WebKitScriptMessageReply* reply) {
    const std::string name = property_text(message, "name");
    JSCValue* args = jsc_value_object_get_property(message, "args");
    // Sized once, because call below borrows argv.data(). A missing length reads as 0, so there
    // are no arguments.
    std::vector<SciterValue> argv(property_number(args, "length"));
    for (std::uint32_t i = 0; i < argv.size(); ++i) {
        JSCValue* wire = jsc_value_object_get_property_at_index(args, i);
        // Function arguments also take this window's id, since each page counts its function ids
        // from 1.
        from_wire(wire, id_, &argv[i]);
        g_object_unref(wire);
    }
    g_object_unref(args);

    ScriptingMethodParams call{name.c_str(), static_cast<std::uint32_t>(argv.size()), argv.data(),
                               SciterValue{SV_UNDEFINED, 0, 0, nullptr}};
    bool handled = false;
    // Handlers are asked in list order; the first that returns nonzero ends the search, so later
    // ones do not see the call.
    for (const Handler& handler : handlers_) {
        if ((handler.subscription & HANDLE_SCRIPTING_METHOD_CALL) == 0) continue;
        if (handler.function(handler.tag, view_, HANDLE_SCRIPTING_METHOD_CALL, &call) != 0) {
            handled = true;
            break;
        }
    }
    if (!handled) {
        webkit_script_message_reply_return_error_message(
            reply, ("view." + name + " is not a method of this window").c_str());
    } else if (call.result.type == SV_ERROR) {
        webkit_script_message_reply_return_error_message(reply, call.result.text);
    } else {
        JSCValue* value = to_wire(jsc_value_get_context(message), call.result);
        webkit_script_message_reply_return_value(reply, value);
        g_object_unref(value);
    }
    // The result is released after each kind of reply, even if a handler filled it without
    // claiming the call. Argument texts go too, so a handler must copy what it keeps.
    value_clear(&call.result);
    for (SciterValue& value : argv) value_clear(&value);
}

}  // namespace sciter_standin
