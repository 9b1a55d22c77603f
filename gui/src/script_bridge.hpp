#pragma once
// The handler attached to the window: answers the page's view.exec_task call by starting the
// update engine on a worker thread whose reports go to the page's functions.

#include <cstdint>

#include "sciter_api.h"
#include "updater/environment.hpp"

namespace gui {

// Attaches a fresh handler record to the window; the engine frees it when it detaches. Each
// engine that exec_task starts works in `environment`.
bool attach_updater_handler(const SciterApi& api, HWINDOW window, updater::Environment environment);

// The engine event groups the handler subscribes to.
inline constexpr std::uint32_t kHandlerSubscription =
    HANDLE_BEHAVIOR_EVENT | HANDLE_SCRIPTING_METHOD_CALL;

}  // namespace gui
