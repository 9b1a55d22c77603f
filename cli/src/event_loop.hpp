#pragma once
// The terminal program's own thread: take every event the engine queued into the presenter, draw
// at most about 30 times a second, and end on a key press.
// However fast a device talks, the loop holds only the screen it draws, so memory stays flat and
// the screen is at most one frame behind.

#include <cstdint>
#include <functional>

#include "error.hpp"
#include "input/event.hpp"
#include "presenter/terminal_presenter.hpp"
#include "shell/channel.hpp"
#include "talvex/clock.hpp"

namespace cli {

using DrawView = std::function<talvex::Result<void>(const presenter::TerminalView&)>;

struct EventLoopParts {
    // Hands every fact the engine queued to the presenter (and, in one message, to the record).
    std::function<void()> take_news;
    shell::channel::Receiver<input::Event>& input;
    // Notified by the queue.
    updater::channel::Wakeup& news_wakeup;
    // Notified by the input channel and on a resize: all that wakes the loop between drawings,
    // so a device's news while a drawing is not yet due costs the loop no wake of its own.
    updater::channel::Wakeup& input_wakeup;
    DrawView draw;
    talvex::clock::Source clock = talvex::clock::steady_now;
    std::int64_t frame_interval_ms = 33;
};

// Ends on a key press (0), on a signal that ends the program (its number), or with the error of
// a drawing or of the terminal input.
talvex::Result<int> run_event_loop(presenter::TerminalPresenter& presenter, EventLoopParts& parts);

}  // namespace cli
