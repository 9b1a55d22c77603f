/*
 * Watches the signalfd from the GTK main loop and turns the first signal into a close of the
 * window.
 */
#include "ending_signals.hpp"

#include <glib-unix.h>

#include "shell/signals.hpp"

namespace gui {

EndingSignals::EndingSignals(GtkWindow* window, int signals) : window_(GTK_WIDGET(window)) {
    // GTK sets window_ to null through this address when the window is destroyed, which is how the
    // other methods know that it is gone.
    g_signal_connect(window_, "destroy", G_CALLBACK(gtk_widget_destroyed), &window_);
    source_ = g_unix_fd_add(signals, G_IO_IN, &EndingSignals::on_signal, this);
}

EndingSignals::~EndingSignals() {
    if (window_ != nullptr) {
        // A window that outlives this object would otherwise write into a member that no longer
        // exists.
        g_signal_handlers_disconnect_by_func(
            window_, reinterpret_cast<gpointer>(gtk_widget_destroyed), &window_);
    }
    if (source_ != 0) g_source_remove(source_);
}

gboolean EndingSignals::on_signal(gint fd, GIOCondition, gpointer self) {
    auto& owner = *static_cast<EndingSignals*>(self);
    // Signals that change nothing are still read, or the watch would fire again at once.
    while (const auto number = shell::take_signal(fd)) {
        // A second signal while the engine stops must not cut the records short.
        if (owner.received_ != 0 || owner.window_ == nullptr) continue;
        owner.received_ = *number;
        gtk_window_close(GTK_WINDOW(owner.window_));
    }
    return G_SOURCE_CONTINUE;
}

}  // namespace gui
