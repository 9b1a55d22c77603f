#pragma once
// The handler attached to the window: answers the page's view.exec_task call by handing the
// page's functions to the program's session, which starts the engine.

#include <cstdint>

#include "sciter_api.h"
#include "window_session.hpp"

namespace gui {

// Attaches a fresh handler record to the window; the engine frees it when it detaches.
// `session` must outlive the window.
bool attach_updater_handler(const SciterApi& api, HWINDOW window, WindowSession& session);

// The engine event groups the handler subscribes to.
inline constexpr std::uint32_t kHandlerSubscription =
    HANDLE_BEHAVIOR_EVENT | HANDLE_SCRIPTING_METHOD_CALL;

}  // namespace gui
