#pragma once
// The window program's page: a view of the program's session. The engine and the record run on
// the session's threads; the GTK thread takes the facts, folds them in the presenter, hands the
// console trace to its writer thread and calls the page at most about 30 times a second, with
// only what changed. No engine thread ever waits on GTK or the page, and GTK never waits on the
// console.

#include <glib.h>
#include <unistd.h>

#include <optional>

#include "page_functions.hpp"
#include "presenter/window_presenter.hpp"
#include "shell/session.hpp"
#include "trace_writer.hpp"

namespace gui {

class WindowSession {
public:
    // `session` must outlive this.
    explicit WindowSession(shell::Session& session);
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    // The page's exec_task: from now on the page gets the engine's news through `functions`. The
    // first call starts the session, whose engine thread reads the folder: what it holds reaches
    // the page with the next frame.
    void exec_task(PageFunctions functions);
    // The window is closed: the session stops, and what the engine queued last reaches the trace
    // and the record.
    void stop();

private:
    static gboolean on_wakeup(gint fd, GIOCondition condition, gpointer self);
    static gboolean on_frame(gpointer self);
    // Takes the queued news and tells the page now, or sets a timer for when the next frame is
    // due: news waits in the queue till then, which wakes this thread no more than once a frame
    // however many facts the services push.
    void next_frame();
    void take_events();
    void write_trace();
    // Makes the page calls that bring the page up to date.
    void show();
    bool call_page(const presenter::PageCall& call);

    shell::Session& session_;
    presenter::WindowPresenter presenter_;
    TraceWriter trace_{STDOUT_FILENO};
    shell::View view_;
    std::optional<PageFunctions> page_;
    bool page_refused_ = false;
    bool stopped_ = false;
    guint wakeup_source_ = 0;
    guint frame_source_ = 0;
    gint64 shown_at_us_ = 0;  // monotonic time of the last page calls
};

}  // namespace gui
