// The exported entry: SciterAPI gives the table of sciter_api.h, filled from the parts below.

#include <cstdio>
#include <string>

#include "sciter_api.h"
#include "script_values.hpp"
#include "window_created.hpp"
#include "window_registry.hpp"

namespace sciter_standin {

namespace {

HWINDOW create(std::uint32_t flags, const SciterRect* frame, void* delegate, void*,
               HWINDOW parent) {
    // The table's signature has room for a delegate and a parent, but a caller that passes either
    // gets NULL rather than a window that ignores them.
    if (frame == nullptr || delegate != nullptr || parent != nullptr) return nullptr;
    // Unlike gtk_init, this reports a missing display by returning FALSE instead of ending the
    // process, so the caller gets NULL.
    if (gtk_init_check(nullptr, nullptr) == FALSE) return nullptr;
    auto window = create_window(flags, *frame);
    on_window_created(*window);
    return window->handle();
}

void set_host_callback(HWINDOW handle, SciterHostCallback callback, void* param) {
    if (auto window = find_window(handle)) window->set_host_callback(callback, param);
}

std::uint32_t host_default(const SciterNotification*, void*) { return 0; }

void setup_debug_output(HWINDOW handle, void* param, SciterDebugOutput output) {
    if (auto window = find_window(handle)) window->set_debug_output(output, param);
}

void debug_to_console(void*, std::uint32_t severity, const char* text, std::uint32_t length) {
    static constexpr const char* kSeverities[] = {"info", "warning", "error"};
    // A severity outside the table is shown as an error: 7, for example, uses index 2.
    const char* name = kSeverities[severity <= SCITER_SEVERITY_ERROR ? severity : 2];
    // The precision bounds the read to length bytes, so text needs no terminating NUL.
    std::printf("sciter %s: %.*s\n", name, static_cast<int>(length), text);
    std::fflush(stdout);
}

int attach_event_handler(HWINDOW handle, SciterEventHandler handler, void* tag,
                         std::uint32_t subscription) {
    auto window = find_window(handle);
    if (!window || handler == nullptr) return 0;
    window->attach(handler, tag, subscription);
    return 1;
}

int load_html(HWINDOW handle, const std::uint8_t* html, std::uint32_t length,
              const char* base_url) {
    auto window = find_window(handle);
    // A null html is accepted only with length 0, which loads an empty page.
    if (!window || (html == nullptr && length != 0)) return 0;
    window->load_html(std::string(reinterpret_cast<const char*>(html), length), base_url);
    return 1;
}

// Sends the arguments as one JSON array: the integer 1 and the string a become [1,"a"], and no
// arguments become []. The function value carries the id of its window, so the caller passes no
// handle. self and name are ignored.
int value_invoke(const SciterValue* function, const SciterValue*, std::uint32_t argc,
                 const SciterValue* argv, SciterValue* result, const char*) {
    if (function == nullptr || function->type != SV_FUNCTION || (argc != 0 && argv == nullptr)) {
        return SCITER_BAD_VALUE;
    }
    auto window = find_window(function->window);
    if (!window) return SCITER_REFUSED;
    std::string arguments = "[";
    for (std::uint32_t i = 0; i < argc; ++i) {
        if (i != 0) arguments += ',';
        arguments += to_json(argv[i]);
    }
    arguments += ']';
    // Texts that are not valid UTF-8 reach the page with replacement characters.
    char* valid = g_utf8_make_valid(arguments.c_str(), static_cast<gssize>(arguments.size()));
    arguments = valid;
    g_free(valid);
    return window->call_page_function(function->number, std::move(arguments), result);
}

// The entries are matched to the members of SciterApi by position alone, so their order must
// follow the struct, and a new entry goes at the end of both.
constexpr SciterApi kTable{
    SCITER_API_VERSION, create,           set_host_callback,    host_default,
    setup_debug_output, debug_to_console, attach_event_handler, load_html,
    value_init,         value_clear,      value_copy,           value_string,
    value_integer,      value_boolean,    value_error,          value_invoke,
    value_append,       value_set_item,
};

}  // namespace

}  // namespace sciter_standin

// C linkage keeps the plain name SciterAPI for a lookup at run time, and the visibility attribute
// exports it even when the library hides symbols by default. The table is static, so callers must
// not free it.
extern "C" __attribute__((visibility("default"))) const SciterApi* SciterAPI(void) {
    return &sciter_standin::kTable;
}
