#pragma once
// The main loop: draw, take at most one text from each engine channel and one input event, and
// sleep until something new arrives when a pass took nothing.

#include <functional>
#include <string>

#include "error.hpp"
#include "event.hpp"
#include "screen_layout.hpp"
#include "updater/channel.hpp"

namespace cli {

struct EngineReceivers {
    updater::channel::Receiver<std::string> model;
    updater::channel::Receiver<std::string> version;
    updater::channel::Receiver<std::string> progress;
    updater::channel::Receiver<std::string> status;
};

using DrawScreen = std::function<talvex::Result<void>(const screen::ScreenTexts&)>;

// Ends on a key press (nothing) or with the error of a drawing or of the terminal input. Every
// channel must notify `wakeup`, and so must a resize.
talvex::Result<void> run_main_loop(const DrawScreen& draw,
                                   updater::channel::Receiver<input::Event>& events,
                                   EngineReceivers& engine, updater::channel::Wakeup& wakeup,
                                   screen::ScreenTexts texts);

}  // namespace cli
