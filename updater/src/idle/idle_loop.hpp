#pragma once
// The idle engine: one small state machine between the services. Everything that can happen
// while it waits is one idle event with one handler; the handlers keep the lists of who is
// served, who waits for a place and who has been served and is still plugged.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/followed_folder.hpp"
#include "idle/services.hpp"
#include "updater/environment.hpp"
#include "updater/event_queue.hpp"
#include "updater/wakeup.hpp"

namespace updater {

struct IdleEvent {
    enum class Kind : std::uint8_t { PortAppeared, PortGone, FolderChanged, ServiceEnded, Stop };
    Kind kind;
    std::string port;  // none for FolderChanged and Stop
};

class IdleLoop {
public:
    // `known_ports` are the ports listed last: present at the start, they are never served.
    // `stop_fd` is readable, for good, once the engine is to stop.
    IdleLoop(const Environment& environment, EventQueue& events, FollowedFolder& folder,
             std::vector<talvex_sp::ListedPort>& known_ports, int stop_fd);

    // Until a stop, then until every service has ended and been joined.
    void run();

private:
    std::vector<IdleEvent> wait_for_events();
    void look_at_ports(std::vector<IdleEvent>& happened);
    void handle(const IdleEvent& event);

    void on_port_appeared(const std::string& port);
    void on_port_gone(const std::string& port);
    void on_folder_changed();
    void on_service_ended(const std::string& port);
    void on_stop();

    // Starts the waiting ports, in plug order, while there are places and images.
    void serve_waiting();
    void tell(const std::string& port, Fact fact);
    bool listed_now(const std::string& port) const;

    const Environment& environment_;
    EventQueue& events_;
    FollowedFolder& folder_;
    std::vector<talvex_sp::ListedPort>& known_ports_;
    int stop_fd_;
    std::shared_ptr<channel::Wakeup> service_ended_;
    Services services_;
    std::deque<std::string> waiting_;        // plugged, not served yet, in plug order
    std::vector<std::string> served_ports_;  // served, ended, still listed
    bool stopping_ = false;
};

}  // namespace updater
