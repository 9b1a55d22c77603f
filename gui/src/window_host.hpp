#pragma once
// The window's host side: notifications get the engine's default handling and the engine's
// diagnostics go to the console. Released when the program ends.

#include "sciter_api.h"

namespace gui {

class WindowHost {
public:
    WindowHost(const SciterApi& api, HWINDOW window) : api_(api), window_(window) {
        api_.set_host_callback(window_, api_.host_default, this);
        api_.setup_debug_output(window_, this, api_.debug_to_console);
    }
    ~WindowHost() {
        api_.set_host_callback(window_, nullptr, nullptr);
        api_.setup_debug_output(window_, nullptr, nullptr);
    }
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

private:
    const SciterApi& api_;
    HWINDOW window_;
};

}  // namespace gui
