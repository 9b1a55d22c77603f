// velkar_updater: the window program. Its face is the embedded page, shown by the UI engine
// library loaded at run time; the page's script starts the update engine through exec_task.

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <variant>

#include "embedded_page.hpp"
#include "engine_library.hpp"
#include "script_bridge.hpp"
#include "window_host.hpp"

namespace {

constexpr std::uint32_t kWindowFlags = SW_TITLEBAR | SW_RESIZEABLE | SW_CONTROLS | SW_MAIN;
constexpr SciterRect kWindowFrame{0, 0, 600, 320};

}  // namespace

int main() {
    gtk_init(nullptr, nullptr);

    auto library = gui::EngineLibrary::load();
    if (const auto* message = std::get_if<std::string>(&library)) {
        std::cerr << *message;
        return 1;
    }
    const SciterApi& api = std::get<gui::EngineLibrary>(library).api();
    HWINDOW window = api.create_window(kWindowFlags, &kWindowFrame, nullptr, nullptr, nullptr);
    if (window == nullptr) {
        std::cerr << "Failed to create window!\n";
        return 1;
    }

    {
        gui::WindowHost host(api, window);
        // Without its handler the page could never start the engine: say so rather than show a
        // window that does nothing.
        if (!gui::attach_updater_handler(api, window)) {
            std::cerr << "Failed to attach the updater to the window!\n";
            return 1;
        }
        api.load_html(window, gui::kEmbeddedPage,
                      static_cast<std::uint32_t>(gui::kEmbeddedPageSize), nullptr);
        gtk_window_present(GTK_WINDOW(gtk_widget_get_toplevel(static_cast<GtkWidget*>(window))));
        gtk_main();
    }
    // The window is closed: end now, worker and transfer included. Running static destructors
    // while the worker and WebKit's threads still use what they tear down could crash the exit.
    std::fflush(nullptr);
    std::_Exit(0);
}
