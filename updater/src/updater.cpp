#include "updater/updater.hpp"

#include <chrono>

#include "catalogue.hpp"
#include "device_check.hpp"
#include "discovery.hpp"
#include "face.hpp"
#include "front_outputs.hpp"
#include "outcome.hpp"
#include "poll_set.hpp"
#include "port_changes.hpp"
#include "voice.hpp"

namespace updater {
namespace {

constexpr std::chrono::milliseconds poll_pause = PortChanges::poll_pause;
constexpr const char* no_firmware_files = "No firmware files";

}  // namespace

Updater::Updater(Environment environment, const Face& face)
    : environment_(std::move(environment)), face_(&face) {}

Updater Updater::terminal(Environment environment) {
    // The terminal screen belongs to the front end: no console trace.
    environment.trace = nullptr;
    return Updater(std::move(environment), terminal_face());
}

Updater Updater::window(Environment environment) {
    return Updater(std::move(environment), window_face());
}

Voice Updater::voice(Outputs* outputs) {
    return Voice(*face_, environment_.trace, outputs, last_status_);
}

void Updater::load_catalogue() {
    catalogue_.clear();  // the previous cycle's images go before the new ones are read
    auto trace_only = voice(nullptr);
    catalogue_ = updater::load_catalogue(environment_.executable_path, trace_only);
}

bool Updater::catalogue_empty() const { return catalogue_.empty(); }

void Updater::take_port_snapshot() {
    known_ports_ = updater::take_port_snapshot(environment_.list_ports);
}

bool Updater::run(channel::Sender<std::string>& model, channel::Sender<std::string>& version,
                  channel::Sender<std::string>& progress, channel::Sender<std::string>& status) {
    if (stopped_) {
        environment_.sleep(poll_pause);
        return false;
    }
    ChannelOutputs outputs(model, version, progress, status);
    auto speaker = voice(&outputs);
    load_catalogue();
    if (catalogue_.empty()) {
        // Start over at the poll pace, without flooding the status with the same text.
        stopped_ = last_status_ != no_firmware_files &&
                   !speaker.say(Note::NoFirmwareFiles, no_firmware_files);
        environment_.sleep(poll_pause);
        return false;
    }
    take_port_snapshot();
    const auto outcome = serve_new_devices(speaker);
    stopped_ = outcome == Outcome::Stopped;
    return outcome == Outcome::Completed;
}

void Updater::run_window_loop(const WindowOutputs& outputs) {
    PageOutputs page(outputs);
    auto speaker = voice(&page);
    serve_new_devices(speaker);
    stopped_ = true;
}

Outcome Updater::serve_new_devices(Voice& speaker) {
    PortChanges port_changes(environment_);
    PollSet idle;
    port_changes.join(idle);
    for (;;) {
        port_changes.rest();
        do {
            idle.wait_until(port_changes.deadline(), environment_.monotonic,
                            environment_.longest_wait);
        } while (!port_changes.due());
        const auto port = lookup_new_device(known_ports_, environment_.list_ports, speaker);
        if (!port) continue;
        const auto outcome = serve_device(*port, environment_, catalogue_, speaker);
        if (outcome == Outcome::Stopped) return outcome;
        if (outcome == Outcome::Completed) {
            if (face_->complete_ends_cycle) return outcome;
            continue;
        }
        if (!speaker.say(Note::WaitingForNewDevice, "Waiting for connect New device.")) {
            return Outcome::Stopped;
        }
    }
}

}  // namespace updater
