#pragma once
// The window program's engine and its page. The engine runs on a thread of its own and only
// queues facts; the GTK thread takes them, folds them in the presenter, writes the console trace,
// hands them to the record and calls the page at most about 30 times a second, with only what
// changed. No engine thread ever waits on GTK or the page.

#include <glib.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "page_functions.hpp"
#include "presenter/window_presenter.hpp"
#include "talvex/result.hpp"
#include "updater/event_queue.hpp"
#include "updater/recorder.hpp"
#include "updater/updater.hpp"

namespace gui {

// Keeps one service's record line; fails with the text to show once records are off.
using KeepRecord = std::function<talvex::Result<void>(const updater::ServiceRecord&)>;

class WindowSession {
public:
    // `keep` takes each service's record line (null: records are off); `notices`, what is off
    // from the start.
    WindowSession(updater::Environment environment, KeepRecord keep, faces::Notices notices);
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    // The page's exec_task: from now on the page gets the engine's news through `functions`. The
    // first call reads the folder and starts the engine; true when the folder holds images (the
    // engine serves all the same, once images are copied in).
    bool exec_task(PageFunctions functions);
    // The window is closed: the engine stops and is joined, and what it queued last reaches the
    // record and the trace.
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
    // A record was lost: the trace and the page say why.
    void records_off(const std::string& text);
    // Makes the page calls that bring the page up to date.
    void show();
    bool call_page(const presenter::PageCall& call);

    std::shared_ptr<updater::channel::Wakeup> wakeup_;
    updater::EventQueue queue_;
    updater::Updater engine_;
    updater::record::Recorder recorder_;
    presenter::WindowPresenter presenter_;
    std::optional<PageFunctions> page_;
    bool page_refused_ = false;
    std::optional<bool> started_;  // what the folder held when the engine started
    std::thread engine_thread_;
    guint wakeup_source_ = 0;
    guint frame_source_ = 0;
    gint64 shown_at_us_ = 0;  // monotonic time of the last page calls
};

}  // namespace gui
