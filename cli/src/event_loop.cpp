#include "event_loop.hpp"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <variant>

namespace cli {
namespace {

using shell::channel::Receiver;
using shell::channel::RecvStatus;

struct PassEnd {
    bool loop_over = false;
    talvex::Result<int> outcome = 0;
    bool woken = false;  // the input's signal came without an event (a resize): draw at the frame
};

// The next input event, if any: each one ends the loop (a key press, a signal or a failure).
PassEnd take_input(Receiver<input::Event>& events) {
    input::Event event;
    switch (events.try_recv(event)) {
        case RecvStatus::Empty:
            return {};
        case RecvStatus::Disconnected:
            return {true, talvex::Error{"reading terminal input: the input thread has stopped"}};
        case RecvStatus::Value:
            break;
    }
    if (const auto* signal = std::get_if<input::ExitSignal>(&event)) return {true, signal->number};
    if (const auto* failure = std::get_if<input::InputFailure>(&event)) {
        return {true, talvex::Error{failure->diagnostic}};
    }
    return {true, 0};
}

// Asleep until the engine or the input has news; both signals are cleared, as a pass follows
// that takes everything.
void wait_for_news(EventLoopParts& parts) {
    pollfd signals[] = {{parts.news_wakeup.fd(), POLLIN, 0}, {parts.input_wakeup.fd(), POLLIN, 0}};
    while (::poll(signals, 2, -1) < 0 && errno == EINTR) {
    }
    parts.news_wakeup.take();
    parts.input_wakeup.take();
}

// Until the next drawing is due only input is taken, so a key press is never kept waiting; the
// engine's news waits for the drawing, and costs the loop no wake of its own. Input is taken
// before each sleep: a key that came after its signal was cleared would otherwise wait.
PassEnd pace(EventLoopParts& parts, std::chrono::nanoseconds drawn_at) {
    const auto due = drawn_at + std::chrono::milliseconds(parts.frame_interval_ms);
    bool woken = false;
    for (;;) {
        PassEnd end = take_input(parts.input);
        const auto now = parts.clock();
        if (end.loop_over || now >= due) {
            end.woken = woken;
            return end;
        }
        woken = parts.input_wakeup.wait(std::chrono::ceil<std::chrono::milliseconds>(due - now)) ||
                woken;
    }
}

}  // namespace

talvex::Result<int> run_event_loop(presenter::TerminalPresenter& presenter, EventLoopParts& parts) {
    for (;;) {
        if (auto drawn = parts.draw(presenter.view()); !drawn) return talvex::Error{drawn.error()};
        PassEnd end = pace(parts, parts.clock());
        if (end.loop_over) return end.outcome;
        // A push into an empty queue notifies after queueing, and this loop takes the whole queue
        // each time, so nothing queued can be missed by this wait. News
        // that came while the frame ran is drawn now; only a quiet engine is waited for.
        if (!parts.news_wakeup.take() && !end.woken) {
            wait_for_news(parts);
            end = take_input(parts.input);
            if (end.loop_over) return end.outcome;
        }
        // Taken at the last moment: the drawing shows the engine as it was a moment ago, never
        // as it was a frame earlier.
        parts.take_news();
    }
}

}  // namespace cli
