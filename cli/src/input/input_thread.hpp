#pragma once
// The input thread's work: the only reader of the terminal. It sends each key press, each signal
// that ends the program, and, when terminal input fails, that failure; it wakes the main loop on
// a resize. Otherwise it sleeps, so a busy screen is not woken for nothing.

#include <string>

#include "input/event.hpp"
#include "shell/channel.hpp"
#include "talvex/clock.hpp"

namespace cli::input {

struct InputSources {
    int terminal;   // read for key presses
    int signals;    // a signalfd of SIGWINCH and the signals that end the program
    int stop = -1;  // readable once the program ends; -1: none
};

// Returns after sending a failure, when the main loop is gone, or once `stop` is readable.
void run_input_loop(InputSources sources, const talvex::clock::Source& clock,
                    shell::channel::Sender<Event>& events, updater::channel::Wakeup& wakeup);

}  // namespace cli::input
