#include "script_bridge.hpp"

#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "page_functions.hpp"
#include "updater/updater.hpp"

namespace gui {

namespace {

// The four report functions; the functions of the bench rows and of one row may follow.
constexpr std::uint32_t kExecTaskArguments = 4;
constexpr std::uint32_t kExecTaskArgumentsWithRows = 6;

// What the engine keeps for the attached handler; every exec_task makes its own Updater for the
// worker.
struct HandlerRecord {
    const SciterApi* api;
    updater::Environment environment;
};

struct WorkerContext {
    PageFunctions functions;
    updater::Updater engine;
};

void run_worker(WorkerContext context) {
    context.engine.run_window_loop(context.functions.outputs());
    std::cerr << "velkar_updater: the page refused a report; updates stop until the program "
                 "is started again\n";
}

void set_error(const SciterApi& api, SciterValue& result, const std::string& text) {
    api.value_error(&result, text.data(), static_cast<std::uint32_t>(text.size()));
}

bool exec_task(const SciterApi& api, ScriptingMethodParams& call,
               const updater::Environment& environment) {
    if (std::string_view(call.name) != "exec_task") return false;
    if (call.argc < kExecTaskArguments || call.argc > kExecTaskArgumentsWithRows) {
        set_error(api, call.result,
                  "exec_task error: " + std::to_string(call.argc) + " of " +
                      std::to_string(kExecTaskArguments) + " arguments provided.");
        return true;
    }
    PageFunctions functions = PageFunctions::copy_of(api, call.argv, call.argc);
    updater::Updater engine = updater::Updater::window(environment);
    const bool images =
        engine.start_window(functions.outputs()) == updater::WindowStart::ImagesLoaded;
    try {
        std::thread(run_worker, WorkerContext{std::move(functions), std::move(engine)}).detach();
    } catch (const std::system_error& error) {
        std::cerr << "velkar_updater: cannot start the update worker: " << error.what() << '\n';
        api.value_boolean(&call.result, 0);
        return true;
    }
    api.value_boolean(&call.result, images ? 1 : 0);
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
                         record->environment)
                   ? 1
                   : 0;
    }
    return 0;
}

}  // namespace

bool attach_updater_handler(const SciterApi& api, HWINDOW window,
                            updater::Environment environment) {
    auto record = std::make_unique<HandlerRecord>(HandlerRecord{&api, std::move(environment)});
    if (api.attach_event_handler(window, on_window_event, record.get(), kHandlerSubscription) ==
        0) {
        return false;
    }
    record.release();  // the engine owns it now, until it detaches
    return true;
}

}  // namespace gui
