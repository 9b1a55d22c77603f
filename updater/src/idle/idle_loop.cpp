#include "idle/idle_loop.hpp"

#include <algorithm>
#include <utility>

#include "idle/poll_set.hpp"
#include "idle/port_changes.hpp"
#include "idle/port_names.hpp"
#include "idle/stamp.hpp"

namespace updater {
namespace {

std::shared_ptr<channel::Wakeup> new_signal() {
    auto made = channel::Wakeup::create();
    // Without an eventfd nothing of the engine could wake; this only fails when out of files.
    if (!made) std::terminate();
    return std::move(*made);
}

template <class List>
bool listed(const List& list, const std::string& port) {
    return std::ranges::find(list, port) != list.end();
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
    PortChanges port_changes(environment_);
    while (!stopping_ || services_.running()) {
        bool stop_raised = false;
        bool ended = false;
        PollSet idle;
        idle.add(service_ended_->fd(), [&ended] { ended = true; });
        auto deadline = talvex::clock::Nanos::max();
        // Once stopping, only the ends of the services are waited for.
        if (!stopping_) {
            idle.add(stop_fd_, [&stop_raised] { stop_raised = true; });
            // Reading what the watch tells is left to the folder's due(); waking is all it needs.
            if (folder_.fd() >= 0) idle.add(folder_.fd(), [] {});
            port_changes.join(idle);
            deadline = std::min(port_changes.deadline(),
                                folder_.look_again_at().value_or(talvex::clock::Nanos::max()));
        }
        idle.wait_until(deadline, environment_.monotonic, environment_.longest_wait);

        std::vector<IdleEvent> happened;
        if (stop_raised) happened.push_back({IdleEvent::Kind::Stop, {}});
        if (ended && service_ended_->wait(std::chrono::milliseconds(0))) {
            for (auto& port : services_.take_ended())
                happened.push_back({IdleEvent::Kind::ServiceEnded, std::move(port)});
        }
        if (!stopping_ && !stop_raised) {
            if (folder_.due()) happened.push_back({IdleEvent::Kind::FolderChanged, {}});
            if (port_changes.due()) look_at_ports(happened);
        }
        for (const auto& event : happened) handle(event);
    }
}

void IdleLoop::look_at_ports(std::vector<IdleEvent>& happened) {
    auto listed = environment_.list_ports();
    if (!listed) return;  // a failed listing changes nothing
    if (listed->size() != known_ports_.size()) tell("", PortCount{listed->size()});
    auto seen = compare_ports(known_ports_, *listed);
    known_ports_ = std::move(*listed);
    // The pulled first: a pull and a plug in one look free the place before it is taken.
    for (auto& port : seen.left) happened.push_back({IdleEvent::Kind::PortGone, std::move(port)});
    for (auto& port : seen.added)
        happened.push_back({IdleEvent::Kind::PortAppeared, std::move(port)});
}

void IdleLoop::handle(const IdleEvent& event) {
    switch (event.kind) {
        case IdleEvent::Kind::PortAppeared:
            return on_port_appeared(event.port);
        case IdleEvent::Kind::PortGone:
            return on_port_gone(event.port);
        case IdleEvent::Kind::FolderChanged:
            return on_folder_changed();
        case IdleEvent::Kind::ServiceEnded:
            return on_service_ended(event.port);
        case IdleEvent::Kind::Stop:
            return on_stop();
    }
}

void IdleLoop::on_port_appeared(const std::string& port) {
    waiting_.push_back(port);
    serve_waiting();
    // A port that waits only for images says nothing: the folder's emptiness is told already.
    if (listed(waiting_, port) && services_.full()) tell(port, PortWaiting{});
}

void IdleLoop::on_port_gone(const std::string& port) {
    if (services_.serving(port)) {
        // Told gone once its service has ended.
        services_.unplug(port);
    } else if (std::erase(waiting_, port) > 0 || std::erase(served_ports_, port) > 0) {
        tell(port, PortGone{});
    }
}

void IdleLoop::on_folder_changed() {
    folder_.read(events_);
    serve_waiting();
    folder_.return_released_memory();
}

void IdleLoop::on_service_ended(const std::string& port) {
    // A port still plugged is never served again until it leaves and comes back; one that has
    // left, even when it has come back already and waits for its next service, is gone.
    if (listed_now(port) && !listed(waiting_, port))
        served_ports_.push_back(port);
    else
        tell(port, PortGone{});
    serve_waiting();
    // Its service held a snapshot, maybe the last one holding some image.
    folder_.return_released_memory();
}

void IdleLoop::on_stop() {
    stopping_ = true;
    services_.stop_all();
}

void IdleLoop::serve_waiting() {
    if (stopping_ || folder_.empty()) return;
    for (auto it = waiting_.begin(); it != waiting_.end() && !services_.full();) {
        // Pulled and plugged again while its last service is still ending: after that one.
        if (services_.serving(*it)) {
            ++it;
            continue;
        }
        services_.start(*it, folder_.catalogue());
        it = waiting_.erase(it);
    }
}

void IdleLoop::tell(const std::string& port, Fact fact) {
    events_.push(stamped(environment_, port, std::move(fact)));
}

bool IdleLoop::listed_now(const std::string& port) const {
    return std::ranges::find(known_ports_, port, &talvex_sp::ListedPort::path) !=
           known_ports_.end();
}

}  // namespace updater
