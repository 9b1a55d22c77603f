#pragma once
// The update engine shared by both programs. It serves each newly plugged port on a thread of its
// own and tells what happens only as facts pushed into the program's event queue; each program
// words them itself. Both programs run it through their session (shell/): `start`, then `run`,
// on the session's engine thread, which the session joins after `stop`.

#include <memory>

#include "updater/environment.hpp"
#include "updater/event_queue.hpp"

namespace updater {

class Updater {
public:
    explicit Updater(Environment environment);
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;
    ~Updater();

    // Reads the firmware folder (watching it from now on) and notes the ports present now, which
    // are never served. Emits CatalogueRead, and FolderEmpty{true} when it holds no image. True
    // when it holds images. Called once, before run, on the same thread.
    bool start(EventQueue& events);
    // Serves newly plugged ports, up to 16 at once (more wait: PortWaiting), until stop(); emits
    // the idle facts (FolderEmpty, PortCount, PortWaiting, PortGone) and every service's facts.
    // Returns once every service has ended and been joined, each cut one having emitted
    // Ended{Ending::Stopped}.
    void run(EventQueue& events);
    // From any thread, at any time (before or during run): every wait wakes at once.
    void stop();

private:
    struct Engine;
    std::unique_ptr<Engine> engine_;
};

}  // namespace updater
