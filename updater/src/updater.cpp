#include "updater/updater.hpp"

#include <chrono>
#include <utility>

#include "bench_services.hpp"
#include "catalogue.hpp"
#include "discovery.hpp"
#include "face.hpp"
#include "front_outputs.hpp"
#include "outcome.hpp"
#include "poll_set.hpp"
#include "port_changes.hpp"
#include "service_notes.hpp"
#include "shared_outputs.hpp"
#include "talvex/clock.hpp"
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
    // Watched before it is read, so that nothing that changes during the read is missed.
    if (!watch_)
        watch_.emplace(firmware_folder(environment_).value_or(""), environment_.monotonic());
    catalogue_.clear();  // the previous images go before the new ones are read
    auto trace_only = voice(nullptr);
    auto loaded = updater::load_catalogue(environment_, trace_only);
    catalogue_ = std::move(loaded.images);
    std::optional<talvex::clock::Nanos> look_again_at;
    if (loaded.look_again_at) {
        look_again_at =
            environment_.monotonic() + (*loaded.look_again_at - talvex::clock::wall_now());
    }
    watch_->set_look_again_at(look_again_at);
}

bool Updater::refresh_catalogue() {
    if (watch_ && !watch_->due(environment_.monotonic())) return false;
    load_catalogue();
    return true;
}

bool Updater::tell_catalogue_state(Voice& speaker) {
    if (catalogue_.empty()) {
        return last_status_ == no_firmware_files ||
               speaker.say(Note::NoFirmwareFiles, no_firmware_files);
    }
    if (last_status_ != no_firmware_files) return true;
    return speaker.say(Note::FirmwareFilesFound, "");
}

bool Updater::catalogue_empty() const { return catalogue_.empty(); }

void Updater::take_port_snapshot() {
    known_ports_ = updater::take_port_snapshot(environment_.list_ports);
}

WindowStart Updater::start_window(const WindowOutputs& outputs) {
    take_port_snapshot();
    load_catalogue();
    if (!catalogue_.empty()) return WindowStart::ImagesLoaded;
    // A refused call stops nothing here: the loop that follows meets the refusal on its next call.
    PageOutputs page(outputs);
    auto speaker = voice(&page);
    speaker.say(Note::NoFirmwareFiles, no_firmware_files);
    return WindowStart::NoFirmwareFiles;
}

bool Updater::run(channel::Sender<std::string>& model, channel::Sender<std::string>& version,
                  channel::Sender<std::string>& progress, channel::Sender<std::string>& status,
                  channel::Sender<PortReport>* devices) {
    if (stopped_) {
        environment_.sleep(poll_pause);
        return false;
    }
    ChannelOutputs outputs(model, version, progress, status, devices);
    auto speaker = voice(&outputs);
    // The ports are noted before the folder is read: a device plugged in while the images load,
    // or while there are none, is served once they are there.
    if (!std::exchange(started_, true)) take_port_snapshot();
    refresh_catalogue();
    if (!catalogue_.empty()) {
        // The screen drops "No firmware files" once images are there, before any device comes.
        if (!tell_catalogue_state(speaker)) {
            stopped_ = true;
            return false;
        }
        const auto outcome = serve_new_devices(speaker);
        stopped_ = outcome == Outcome::Stopped;
        look_at_start_ = outcome == Outcome::Completed;
        if (outcome != Outcome::NotCompleted) return look_at_start_;
    }
    // Start over at the poll pace, without flooding the status with the same text.
    stopped_ =
        last_status_ != no_firmware_files && !speaker.say(Note::NoFirmwareFiles, no_firmware_files);
    environment_.sleep(poll_pause);
    return false;
}

void Updater::run_window_loop(const WindowOutputs& outputs) {
    PageOutputs page(outputs);
    auto speaker = voice(&page);
    serve_new_devices(speaker);
    stopped_ = true;
}

Outcome Updater::serve_new_devices(Voice& speaker) {
    // Services report from their own threads: the engine's own reports take the same lock.
    SharedOutputs shared(*speaker.outputs(), speaker.trace());
    Voice::Trace trace;
    if (speaker.trace()) trace = [&shared](const std::string& line) { shared.trace(line); };
    Voice engine(*face_, trace, &shared, last_status_);
    BenchServices bench(environment_, *face_, shared);

    PortChanges port_changes(environment_);
    PollSet idle;
    port_changes.join(idle);
    // Reading the watch's events is left to refresh_catalogue; the wake-up is all it needs here.
    if (watch_ && watch_->fd() >= 0) idle.add(watch_->fd(), [] {});
    bool service_ended = false;
    if (bench.fd() >= 0) idle.add(bench.fd(), [&] { service_ended = bench.take_signal(); });
    bool ports_waiting = false;  // new ports left for later: the bench was full
    // Ports plugged or pulled since the last look, while the last update ended, are not missed.
    bool look_now = std::exchange(look_at_start_, false);
    for (;;) {
        port_changes.rest();
        bool images_arrived = false;
        bool due = std::exchange(look_now, false);
        while (!due && !images_arrived && !std::exchange(service_ended, false)) {
            const auto folder_due = watch_ ? watch_->look_again_at() : std::nullopt;
            idle.wait_until(
                std::min(port_changes.deadline(), folder_due.value_or(talvex::clock::Nanos::max())),
                environment_.monotonic, environment_.longest_wait);
            const bool had_images = !catalogue_.empty();
            if (refresh_catalogue() && !tell_catalogue_state(engine)) return Outcome::Stopped;
            // The terminal's cycle starts over from loading; the window waits here for images.
            if (catalogue_.empty() && face_->complete_ends_cycle && !bench.running()) {
                return Outcome::NotCompleted;
            }
            // Ports plugged while there was no image are looked at as soon as images come.
            images_arrived = !had_images && !catalogue_.empty();
            due = port_changes.due();
        }

        const auto ended_now = bench.take_ended();
        for (const auto& ended : ended_now) {
            if (const auto said = shared.last_status(); !said.empty()) last_status_ = said;
            if (ended.outcome == Outcome::Stopped) return Outcome::Stopped;
            if (ended.outcome == Outcome::NotCompleted &&
                !engine.say(Note::WaitingForNewDevice, "Waiting for connect New device.")) {
                return Outcome::Stopped;
            }
            if (!ended.unplugged) {
                ended_ports_.push_back(ended.port);
            } else if (!shared.device(PortReport::gone(ended.port))) {
                return Outcome::Stopped;
            }
            due = due || ports_waiting;
        }
        // The terminal's cycle ends with the last service, when that one completed.
        if (!ended_now.empty() && ended_now.back().outcome == Outcome::Completed &&
            face_->complete_ends_cycle && !bench.running()) {
            return Outcome::Completed;
        }
        if (catalogue_.empty() || (!due && !images_arrived)) continue;
        const auto seen = look_at_ports(known_ports_, environment_.list_ports, engine);
        if (!seen) continue;
        for (const auto& port : seen->left) {
            if (bench.serving(port)) {
                bench.unplug(port);
            } else if (std::erase(ended_ports_, port) > 0 &&
                       !shared.device(PortReport::gone(port))) {
                return Outcome::Stopped;
            }
        }
        ports_waiting = false;
        for (const auto& port : seen->added) {
            if (bench.full()) {
                // Not known yet, so the next look finds it new again.
                std::erase(known_ports_, port);
                ports_waiting = true;
                continue;
            }
            if (!bench.serving(port)) bench.start(port, catalogue_);
        }
    }
}

}  // namespace updater
