/*
 * Ties the updater session to the GTK main loop: a watched descriptor signals news, and next_frame
 * either handles it now or arms one timer for when the next frame is due. Handling folds the
 * queued events into the presenter, hands its trace lines to the writer, then makes the page calls
 * for what changed. Events are folded and traced even before exec_task supplies the page's
 * functions and after the page has refused a call; only the page calls are held back.
 */
#include "window_session.hpp"

#include <glib-unix.h>

#include <iostream>
#include <type_traits>
#include <utility>
#include <variant>

#include "device_rows_value.hpp"

namespace gui {
namespace {

// About 30 page calls a second at most, however many devices report.
constexpr gint64 frame_us = 33'000;

}  // namespace

WindowSession::WindowSession(shell::Session& session)
    : session_(session),
      view_([this](const updater::ServiceEvent& event) { presenter_.take(event); }) {
    wakeup_source_ = g_unix_fd_add(session_.news().fd(), G_IO_IN, &WindowSession::on_wakeup, this);
}

WindowSession::~WindowSession() {
    stop();
    if (wakeup_source_ != 0) g_source_remove(wakeup_source_);
    if (frame_source_ != 0) g_source_remove(frame_source_);
}

void WindowSession::exec_task(PageFunctions functions) {
    page_.emplace(std::move(functions));
    if (auto started = session_.start(); !started) {
        std::cerr << "velkar_updater: " << started.error() << '\n';
    }
    // What came before the page had its functions (what is off) is shown at once.
    shown_at_us_ = 0;
    next_frame();
}

void WindowSession::stop() {
    // The destructor calls this too, so a second call must do nothing.
    if (std::exchange(stopped_, true)) return;
    session_.stop(view_);
    // Needs the session's last events already folded, and must precede write_trace, which collects
    // the lines it closes.
    presenter_.end_trace();
    write_trace();
    // Every trace line is out before the program goes on to end.
    trace_.finish();
}

gboolean WindowSession::on_wakeup(gint, GIOCondition, gpointer self) {
    auto& session = *static_cast<WindowSession*>(self);
    session.session_.news().take();
    session.next_frame();
    return G_SOURCE_CONTINUE;
}

gboolean WindowSession::on_frame(gpointer self) {
    auto& session = *static_cast<WindowSession*>(self);
    // Cleared first, because next_frame returns early while an id is set and may store a new
    // timer's id here. GLib drops the fired source through the return value.
    session.frame_source_ = 0;
    session.next_frame();
    return G_SOURCE_REMOVE;
}

void WindowSession::take_events() {
    session_.take(view_);
    write_trace();
}

void WindowSession::write_trace() { trace_.write(presenter_.take_trace()); }

void WindowSession::next_frame() {
    // The pending timer will take this news along with whatever else is queued by then.
    if (frame_source_ != 0) return;
    const gint64 now = g_get_monotonic_time();
    if (now - shown_at_us_ < frame_us) {
        // Rounded up so the frame is over when the timer fires: 10,000 us after the last one,
        // 23,000 us remain, giving 23 + 1 = 24 ms.
        const auto wait_ms = static_cast<guint>((frame_us - (now - shown_at_us_)) / 1000 + 1);
        frame_source_ = g_timeout_add(wait_ms, &WindowSession::on_frame, this);
        return;
    }
    shown_at_us_ = now;
    take_events();
    show();
}

void WindowSession::show() {
    // Returning before take_calls leaves the presenter's differences untaken, so the first frame
    // with a page still gets them.
    if (!page_ || page_refused_) return;
    // A page without the one-row function gets the whole table once for all its changed rows.
    bool table_sent = false;
    for (const auto& call : presenter_.take_calls()) {
        // The exchange runs only for a row change on such a page: the first one passes and sends
        // the table, later ones in this batch are skipped.
        if (!page_->device_row && std::holds_alternative<presenter::ShowRow>(call) &&
            std::exchange(table_sent, true)) {
            continue;
        }
        if (call_page(call)) continue;
        // As before: a page that refuses a report gets no more, and no further update runs.
        page_refused_ = true;
        session_.stop_updates();
        std::cerr << "velkar_updater: the page refused a report; updates stop until the program "
                     "is started again\n";
        return;
    }
}

// Returns false only when the engine refuses a call. A page lacking an optional function counts as
// success, since a false result stops further updates.
bool WindowSession::call_page(const presenter::PageCall& call) {
    const PageFunctions& page = *page_;
    return std::visit(
        [&](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, presenter::ShowModel>) {
                return page.show_text(page.model, c.text);
            } else if constexpr (std::is_same_v<C, presenter::ShowVersion>) {
                return page.show_text(page.version, c.text);
            } else if constexpr (std::is_same_v<C, presenter::ShowStatus>) {
                return page.show_text(page.status, c.text);
            } else if constexpr (std::is_same_v<C, presenter::ShowProgress>) {
                return page.progress.call(ScriptValue::integer(*page.api, c.thousandths));
            } else if constexpr (std::is_same_v<C, presenter::ShowNotices>) {
                return !page.notices || page.show_text(*page.notices, c.text);
            } else if constexpr (std::is_same_v<C, presenter::ShowCount>) {
                return !page.count || page.show_text(*page.count, c.text);
            } else if constexpr (std::is_same_v<C, presenter::ShowRows>) {
                return !page.devices || page.devices->call(device_rows_value(*page.api, c.rows));
            } else {
                // A page without the one-row function gets the whole table instead.
                if (page.device_row) {
                    return page.device_row->call(
                        ScriptValue::integer(*page.api, static_cast<std::int64_t>(c.index)),
                        device_row_value(*page.api, c.row));
                }
                // Built from the presenter's current rows rather than from c.row, so this one call
                // covers the batch's other row changes too.
                return !page.devices ||
                       page.devices->call(device_rows_value(*page.api, presenter_.wanted().rows));
            }
        },
        call);
}

}  // namespace gui
