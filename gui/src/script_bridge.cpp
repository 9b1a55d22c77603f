#include "script_bridge.hpp"

#include <memory>
#include <string>
#include <string_view>

#include "page_functions.hpp"

namespace gui {

namespace {

// The four report functions; the functions of the bench rows, of one row, of the notices and of
// the day's count may follow.
constexpr std::uint32_t kExecTaskArguments = 4;
constexpr std::uint32_t kExecTaskArgumentsMost = 8;

// What the engine keeps for the attached handler: the program's one engine and page session.
struct HandlerRecord {
    const SciterApi* api;
    WindowSession* session;
};

void set_error(const SciterApi& api, SciterValue& result, const std::string& text) {
    api.value_error(&result, text.data(), static_cast<std::uint32_t>(text.size()));
}

bool exec_task(const SciterApi& api, ScriptingMethodParams& call, WindowSession& session) {
    if (std::string_view(call.name) != "exec_task") return false;
    if (call.argc < kExecTaskArguments || call.argc > kExecTaskArgumentsMost) {
        set_error(api, call.result,
                  "exec_task error: " + std::to_string(call.argc) + " of " +
                      std::to_string(kExecTaskArguments) + " arguments provided.");
        return true;
    }
    // The engine reads the folder on its own thread: the answer is true at once, and what the
    // folder holds reaches the page with the next frame.
    session.exec_task(PageFunctions::copy_of(api, call.argv, call.argc));
    api.value_boolean(&call.result, 1);
    return true;
}

int on_window_event(void* tag, HWINDOW, std::uint32_t group, void* params) {
    auto* record = static_cast<HandlerRecord*>(tag);
    if (group == HANDLE_INITIALIZATION) {
        if (static_cast<InitializationParams*>(params)->cmd == HANDLER_DETACHED) {
            std::unique_ptr<HandlerRecord> released(record);
        }
        return 1;
    }
    if (group == HANDLE_SCRIPTING_METHOD_CALL) {
        return exec_task(*record->api, *static_cast<ScriptingMethodParams*>(params),
                         *record->session)
                   ? 1
                   : 0;
    }
    return 0;
}

}  // namespace

bool attach_updater_handler(const SciterApi& api, HWINDOW window, WindowSession& session) {
    auto record = std::make_unique<HandlerRecord>(HandlerRecord{&api, &session});
    if (api.attach_event_handler(window, on_window_event, record.get(), kHandlerSubscription) ==
        0) {
        return false;
    }
    record.release();  // the engine owns it now, until it detaches
    return true;
}

}  // namespace gui
