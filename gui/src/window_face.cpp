#include "window_face.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <optional>

#include "embedded_page.hpp"
#include "ending_signals.hpp"
#include "engine_library.hpp"
#include "script_bridge.hpp"
#include "window_host.hpp"
#include "window_session.hpp"

namespace gui {
namespace {

constexpr std::uint32_t kWindowFlags = SW_TITLEBAR | SW_RESIZEABLE | SW_CONTROLS | SW_MAIN;
// Large enough for a bench of 16 rows with every column whole.
constexpr int kWindowWidth = 960;
constexpr int kWindowHeight = 600;

// The window at the top left of the screen's work area, never larger than it: a small bench
// screen may have no window manager to fit the window for it.
SciterRect window_frame() {
    GdkRectangle area{0, 0, kWindowWidth, kWindowHeight};
    if (GdkDisplay* display = gdk_display_get_default()) {
        GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
        if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
        if (monitor != nullptr) gdk_monitor_get_workarea(monitor, &area);
    }
    return SciterRect{area.x, area.y, area.x + std::min(kWindowWidth, area.width),
                      area.y + std::min(kWindowHeight, area.height)};
}

}  // namespace

talvex::Result<int> WindowFace::run(shell::Session& session) {
    gtk_init(nullptr, nullptr);
    auto library = EngineLibrary::load();
    if (!library) return talvex::Error{library.error()};
    const SciterApi& api = library->api();
    const SciterRect frame = window_frame();
    HWINDOW window = api.create_window(kWindowFlags, &frame, nullptr, nullptr, nullptr);
    if (window == nullptr) return talvex::Error{"Failed to create window!\n"};

    WindowSession page(session);
    // Kept to the end: a second signal while the engine stops must not cut the records short.
    std::optional<EndingSignals> signals;
    {
        WindowHost host(api, window);
        // Without its handler the page could never start the engine: say so rather than show a
        // window that does nothing.
        if (!attach_updater_handler(api, window, page)) {
            return talvex::Error{"Failed to attach the updater to the window!\n"};
        }
        api.load_html(window, kEmbeddedPage, static_cast<std::uint32_t>(kEmbeddedPageSize),
                      nullptr);
        GtkWindow* toplevel = GTK_WINDOW(gtk_widget_get_toplevel(static_cast<GtkWidget*>(window)));
        // A kiosk (a compositor such as cage) shows nothing else; so does a bench's own screen.
        if (fullscreen_) gtk_window_fullscreen(toplevel);
        gtk_window_present(toplevel);
        signals.emplace(toplevel, session.signals_fd());
        gtk_main();
    }
    // The window is closed (by its close button or a signal): the engine stops, every cut device
    // gets its record line.
    page.stop();
    return signals->received();
}

}  // namespace gui
