#pragma once
// The update engine shared by both programs. It reports only through the outputs of its face:
// channels for the terminal program, page functions (plus a console trace) for the window program.
//
// CONTRACT SKETCH for the front ends; the engine's author may add members and private parts, but
// keeps these entry points and their meaning.

#include <cstdint>
#include <functional>
#include <string>

#include "updater/channel.hpp"
#include "updater/environment.hpp"

namespace updater {

// The window program's four page functions. Each returns false when the call was refused; the
// engine then stops.
struct WindowOutputs {
    std::function<bool(std::string)> model;
    std::function<bool(std::string)> version;
    std::function<bool(std::int64_t)> progress;  // thousandths of a percent, 100000 is complete
    std::function<bool(std::string)> status;
};

class Updater {
public:
    // Terminal face: no console trace.
    static Updater terminal(Environment environment = Environment::real());
    // Window face: console trace lines go to environment.trace (standard output by default).
    static Updater window(Environment environment = Environment::real());

    // Terminal face, one cycle from loading the catalogue: true right after "Update Complete",
    // false after "No firmware files" (or when a report could not be delivered). The engine
    // thread calls it again at once, with the same senders, for as long as the process lives.
    bool run(channel::Sender<std::string>& model, channel::Sender<std::string>& version,
             channel::Sender<std::string>& progress, channel::Sender<std::string>& status);

    // Window face, in the order exec_task uses them.
    void load_catalogue();
    bool catalogue_empty() const;
    void take_port_snapshot();
    // The endless window loop; returns only when a page function refused a call.
    void run_window_loop(const WindowOutputs& outputs);
};

}  // namespace updater
