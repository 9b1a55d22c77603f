#pragma once
// The signals that end the window program (SIGTERM, SIGINT, SIGHUP) close its window, as the
// close button does: the main loop ends, the engine stops and every cut device gets its record
// line. A signal that whoever started the program ignores stays ignored.

#include <gtk/gtk.h>

#include <array>

namespace gui {

class EndingSignals {
public:
    explicit EndingSignals(GtkWindow* window);
    ~EndingSignals();
    EndingSignals(const EndingSignals&) = delete;
    EndingSignals& operator=(const EndingSignals&) = delete;

    // The number of the signal that closed the window; 0 when none came.
    int received() const { return received_; }

private:
    struct Watch {
        EndingSignals* owner = nullptr;
        int number = 0;
        guint source = 0;
    };
    static gboolean on_signal(gpointer watch);

    GtkWidget* window_;  // null once destroyed
    std::array<Watch, 3> watches_;
    int received_ = 0;
};

}  // namespace gui
