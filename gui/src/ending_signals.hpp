#pragma once
// The signals that end the window program close its window, as the close button does: the main
// loop ends, the session stops and every cut device gets its record line. They come from the
// session's signalfd, watched by the GTK main loop.

#include <gtk/gtk.h>

namespace gui {

class EndingSignals {
public:
    // `signals`: the session's signalfd.
    EndingSignals(GtkWindow* window, int signals);
    ~EndingSignals();
    EndingSignals(const EndingSignals&) = delete;
    EndingSignals& operator=(const EndingSignals&) = delete;

    // The number of the signal that closed the window; 0 when none came.
    int received() const { return received_; }

private:
    static gboolean on_signal(gint fd, GIOCondition condition, gpointer self);

    GtkWidget* window_;  // null once destroyed
    guint source_ = 0;
    int received_ = 0;
};

}  // namespace gui
