#include "ending_signals.hpp"

#include <glib-unix.h>

#include <csignal>

namespace gui {

EndingSignals::EndingSignals(GtkWindow* window) : window_(GTK_WIDGET(window)) {
    g_signal_connect(window_, "destroy", G_CALLBACK(gtk_widget_destroyed), &window_);
    const std::array<int, 3> numbers{SIGTERM, SIGINT, SIGHUP};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        struct sigaction inherited {};
        if (sigaction(numbers[i], nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) {
            continue;
        }
        watches_[i] = Watch{this, numbers[i], 0};
        watches_[i].source = g_unix_signal_add(numbers[i], &EndingSignals::on_signal, &watches_[i]);
    }
}

EndingSignals::~EndingSignals() {
    if (window_ != nullptr) {
        g_signal_handlers_disconnect_by_func(
            window_, reinterpret_cast<gpointer>(gtk_widget_destroyed), &window_);
    }
    for (const Watch& watch : watches_) {
        if (watch.source != 0) g_source_remove(watch.source);
    }
}

gboolean EndingSignals::on_signal(gpointer watch) {
    auto& came = *static_cast<Watch*>(watch);
    EndingSignals& owner = *came.owner;
    if (owner.received_ == 0 && owner.window_ != nullptr) {
        owner.received_ = came.number;
        gtk_window_close(GTK_WINDOW(owner.window_));
    }
    return G_SOURCE_CONTINUE;
}

}  // namespace gui
