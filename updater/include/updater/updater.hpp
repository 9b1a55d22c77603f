#pragma once
// The update engine shared by both programs. It reports only through the outputs of its face:
// channels for the terminal program, page functions (plus a console trace) for the window program.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "talvex/file.hpp"
#include "updater/channel.hpp"
#include "updater/device_rows.hpp"
#include "updater/environment.hpp"
#include "updater/folder_watch.hpp"
#include "updater/window_outputs.hpp"

namespace updater {

struct Face;
class Voice;
class Outputs;
enum class Outcome : std::uint8_t;

// What the window start did, for the page's exec_task to answer.
enum class WindowStart : std::uint8_t {
    ImagesLoaded,     // the window loop serves devices at once
    NoFirmwareFiles,  // "No firmware files" is shown; the loop serves once images are copied in
};

class Updater {
public:
    // Terminal face: no console trace.
    static Updater terminal(Environment environment = Environment::real());
    // Window face: console trace lines go to environment.trace (standard output by default).
    static Updater window(Environment environment = Environment::real());

    Updater(Updater&&) noexcept = default;
    Updater& operator=(Updater&&) noexcept = default;
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;
    ~Updater() = default;

    // Terminal face, one cycle from loading the catalogue: true right after "Update Complete",
    // false after "No firmware files" (or when a report could not be delivered). The engine
    // thread calls it again at once, with the same senders, for as long as the process lives.
    // An empty folder costs one 100 ms pause per cycle, and "No firmware files" is not sent again
    // while it is still the last status sent. The folder is read again only when it has changed
    // (or a file in it was still being written), at a cycle's start or while waiting for a device.
    // Once a report could not be delivered the engine is stopped: every later call only pauses 100
    // ms and returns false. Reports for the rows of a bench go to `devices` when it is given.
    bool run(channel::Sender<std::string>& model, channel::Sender<std::string>& version,
             channel::Sender<std::string>& progress, channel::Sender<std::string>& status,
             channel::Sender<PortReport>* devices = nullptr);

    // Window face, the start of exec_task: notes the ports first, so that a device plugged in while
    // the images load is served once they are loaded, then reads the folder (and from now on
    // watches it) and shows "No firmware files" when it holds no image. The window loop follows
    // all the same.
    WindowStart start_window(const WindowOutputs& outputs);
    // Reads the folder (and from now on watches it).
    void load_catalogue();
    bool catalogue_empty() const;
    // The endless window loop, following the folder; returns only when a page function refused
    // a call.
    void run_window_loop(const WindowOutputs& outputs);

    // True once a report could not be delivered; the engine then does nothing more.
    bool stopped() const { return stopped_; }
    const std::vector<talvex::file::EncryptedBinary>& catalogue() const { return catalogue_; }
    const std::vector<std::string>& known_ports() const { return known_ports_; }

private:
    void take_port_snapshot();
    Updater(Environment environment, const Face& face);
    Voice voice(Outputs* outputs);
    // Waits for new ports and serves them until a completed update ends the cycle (terminal) or
    // the engine has to stop.
    // With images gone while waiting it gives NotCompleted (terminal) or waits for them (window).
    Outcome serve_new_devices(Voice& voice);
    // Reads the folder when it changed since the last read, or a file not settled then may be
    // taken now; the first call always reads it. True when it was read.
    bool refresh_catalogue();
    // After a read while waiting: "No firmware files" when no image is left, and in the window
    // the empty status it shows at a start with images once there are images again. False when a
    // report could not be delivered.
    bool tell_catalogue_state(Voice& voice);

    Environment environment_;
    const Face* face_;
    std::vector<talvex::file::EncryptedBinary> catalogue_;
    std::vector<std::string> known_ports_;
    // Served ports whose service is over and that are still plugged: their rows stay until they go.
    std::vector<std::string> ended_ports_;
    std::optional<FolderWatch> watch_;  // from the first read of the folder on
    std::string last_status_;
    bool started_ = false;  // the ports present at the start are noted once, never served
    // Terminal: a completed update ended the last cycle, so the next looks at the ports at once.
    bool look_at_start_ = false;
    bool stopped_ = false;
};

}  // namespace updater
