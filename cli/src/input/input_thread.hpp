#pragma once
// The input thread's work: the only reader of the terminal. It sends each key press, a tick every
// 73 ms, and, when terminal input fails, that failure; it wakes the main loop on a resize.

#include <string>

#include "input/event.hpp"
#include "talvex/clock.hpp"
#include "updater/channel.hpp"

namespace cli::input {

struct InputSources {
    int terminal;  // read for key presses
    int resize;    // a signalfd that becomes readable on SIGWINCH
};

// Returns after sending a failure, or when the main loop is gone.
void run_input_loop(InputSources sources, const talvex::clock::Source& clock,
                    updater::channel::Sender<Event>& events, updater::channel::Wakeup& wakeup);

}  // namespace cli::input
