#include "idle/idle_loop.hpp"

#include <algorithm>
#include <utility>

#include "idle/poll_set.hpp"
#include "idle/port_changes.hpp"
#include "idle/port_names.hpp"
#include "idle/stamp.hpp"

namespace updater {
namespace {

using talvex::clock::Nanos;

std::shared_ptr<channel::Wakeup> new_signal() {
    auto made = channel::Wakeup::create();
    // Without an eventfd nothing of the engine could wake; this only fails when out of files.
    if (!made) std::terminate();
    return std::move(*made);
}

}  // namespace

IdleLoop::IdleLoop(const Environment& environment, EventQueue& events, FollowedFolder& folder,
                   std::vector<talvex_sp::ListedPort>& known_ports, int stop_fd)
    : environment_(environment),
      events_(events),
      folder_(folder),
      known_ports_(known_ports),
      stop_fd_(stop_fd),
      service_ended_(new_signal()),
      services_(environment, events, service_ended_) {}

void IdleLoop::run() {
    serve_until_stop();
    end_services();
}

void IdleLoop::serve_until_stop() {
    PortChanges port_changes(environment_);
    bool stop_raised = false;
    bool ended = false;
    // Every source is registered once; only the deadline changes from one wait to the next.
    PollSet sources;
    sources.add(stop_fd_, [&stop_raised] { stop_raised = true; });
    sources.add(service_ended_->fd(), [&ended] { ended = true; });
    // Reading what the watch tells is left to the folder's due(); waking is all it needs.
    if (folder_.fd() >= 0) sources.add(folder_.fd(), [] {});
    port_changes.join(sources);
    for (;;) {
        const auto deadline =
            std::min(port_changes.deadline(), folder_.look_again_at().value_or(Nanos::max()));
        sources.wait_until(deadline, environment_.monotonic, environment_.longest_wait);
        if (stop_raised) return;
        if (std::exchange(ended, false)) take_ended_services(true);
        if (folder_.due()) on_folder_changed();
        if (port_changes.due()) look_at_ports();
    }
}

void IdleLoop::end_services() {
    services_.cut_all(CutReason::Stop);
    // The exit phase: nothing is served or looked at any more, only the services' ends come.
    PollSet ends;
    ends.add(service_ended_->fd(), [] {});
    while (services_.running()) {
        ends.wait_until(Nanos::max(), environment_.monotonic, environment_.longest_wait);
        take_ended_services(false);
    }
}

void IdleLoop::take_ended_services(bool fill_places) {
    if (!service_ended_->take()) return;
    for (const auto& port : services_.take_ended()) {
        on_service_ended(port);
        if (fill_places) serve_waiting();
    }
    // Their services held snapshots, maybe the last ones holding some image.
    folder_.return_released_memory();
}

void IdleLoop::look_at_ports() {
    auto listed = environment_.list_ports();
    if (!listed) return;  // a failed listing changes nothing
    if (listed->size() != known_ports_.size()) tell("", PortCount{listed->size()});
    const auto seen = compare_ports(known_ports_, *listed);
    known_ports_ = std::move(*listed);
    // The pulled first: a pull and a plug in one look free the place before it is taken.
    for (const auto& port : seen.left) on_port_gone(port);
    for (const auto& port : seen.added) on_port_appeared(port);
}

void IdleLoop::on_port_appeared(const std::string& port) {
    // udev is asked here, on the engine thread, and once per plugging.
    Arrival arrival{.order = arrivals_++, .usb = {}};
    if (environment_.usb_identity) arrival.usb = environment_.usb_identity(port);
    auto [it, fresh] = ports_.try_emplace(port);
    auto& state = it->second;
    if (fresh) {
        state.arrival = std::move(arrival);
    } else if (state.phase == PortPhase::Gone) {
        state.back = std::move(arrival);  // served once its last service has ended
    } else {
        return;  // listed twice under one name: the first is the one served
    }
    serve_waiting();
    // A port that waits only for images says nothing: the folder's emptiness is told already.
    if (state.waits() && services_.full()) tell(port, PortWaiting{});
}

void IdleLoop::on_port_gone(const std::string& port) {
    const auto it = ports_.find(port);
    if (it == ports_.end()) return;  // present at the start: never served
    auto& state = it->second;
    switch (state.phase) {
        case PortPhase::Serving:
            // Told gone once its service has ended.
            state.phase = PortPhase::Gone;
            services_.cut(port, CutReason::PortLeft);
            return;
        case PortPhase::Gone:
            state.back.reset();  // back and away again before its last service ended
            return;
        case PortPhase::Waiting:
        case PortPhase::Served:
            ports_.erase(it);
            tell(port, PortGone{});
            return;
    }
}

void IdleLoop::on_folder_changed() {
    folder_.read(events_);
    serve_waiting();
    folder_.return_released_memory();
}

void IdleLoop::on_service_ended(const std::string& port) {
    const auto it = ports_.find(port);
    if (it == ports_.end()) return;
    auto& state = it->second;
    if (state.phase != PortPhase::Gone) {
        // Still plugged: never served again until it leaves and comes back.
        state.phase = PortPhase::Served;
        return;
    }
    tell(port, PortGone{});
    if (state.back) {
        state =
            PortState{.phase = PortPhase::Waiting, .arrival = std::move(*state.back), .back = {}};
    } else {
        ports_.erase(it);
    }
}

void IdleLoop::serve_waiting() {
    if (folder_.empty()) return;
    std::vector<std::map<std::string, PortState>::iterator> waiting;
    for (auto it = ports_.begin(); it != ports_.end(); ++it) {
        if (it->second.phase == PortPhase::Waiting) waiting.push_back(it);
    }
    std::ranges::sort(waiting, {}, [](const auto& it) { return it->second.arrival.order; });
    for (const auto& it : waiting) {
        if (services_.full()) return;
        services_.start(it->first, it->second.arrival.usb, folder_.catalogue());
        it->second.phase = PortPhase::Serving;
    }
}

void IdleLoop::tell(const std::string& port, Fact fact) {
    events_.push(stamped(environment_, port, std::move(fact)));
}

}  // namespace updater
