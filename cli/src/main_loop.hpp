#pragma once
// The main loop: draw, take at most one text from each engine channel, every waiting row report
// and one input event, and sleep until something new arrives when a pass took nothing. Drawings
// are paced to a frame rate; a key press still ends the loop at once.

#include <cstdint>
#include <functional>
#include <string>

#include "error.hpp"
#include "input/event.hpp"
#include "screen/screen_state.hpp"
#include "talvex/clock.hpp"
#include "updater/channel.hpp"
#include "updater/device_rows.hpp"

namespace cli {

struct EngineReceivers {
    updater::channel::Receiver<std::string> model;
    updater::channel::Receiver<std::string> version;
    updater::channel::Receiver<std::string> progress;
    updater::channel::Receiver<std::string> status;
};

// What the loop needs beyond the four texts; each part may be left out.
struct LoopExtras {
    // Reports of every port a bench serves; the rows show once two or more devices are in.
    updater::channel::Receiver<updater::PortReport>* devices = nullptr;
    // Named under "No firmware files".
    std::string firmware_folder{};
    talvex::clock::Source clock = talvex::clock::steady_now;
    // About 30 drawings a second at most, however many devices report.
    std::int64_t frame_interval_ms = 33;
};

using DrawScreen = std::function<talvex::Result<void>(const screen::ScreenState&)>;

// Ends on a key press (nothing) or with the error of a drawing or of the terminal input. Every
// channel must notify `wakeup`, and so must a resize.
talvex::Result<void> run_main_loop(const DrawScreen& draw,
                                   updater::channel::Receiver<input::Event>& events,
                                   EngineReceivers& engine, updater::channel::Wakeup& wakeup,
                                   screen::ScreenTexts texts, const LoopExtras& extras = {});

}  // namespace cli
