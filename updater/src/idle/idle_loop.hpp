#pragma once
// The idle engine: one small state machine between the services. Each plugged port it knows of
// is in one state (waiting, serving, served, gone), and every change of state is made by one of
// the handlers below. It serves until the stop, then, in its exit phase, only waits for the
// services' ends.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/followed_folder.hpp"
#include "idle/services.hpp"
#include "talvex_sp/usb_identity.hpp"
#include "updater/environment.hpp"
#include "updater/event_queue.hpp"
#include "updater/wakeup.hpp"

namespace updater {

enum class PortPhase : std::uint8_t {
    Waiting,  // plugged, waiting for a place or for images
    Serving,  // its service runs
    Served,   // its service ended; still plugged, so not served again until it leaves
    Gone,     // it left while its service was running; that service is ending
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
    // One plugging of a port, as it was when it appeared.
    struct Arrival {
        std::uint64_t order = 0;  // plug order among the ports waiting
        talvex_sp::UsbIdentity usb;
    };
    struct PortState {
        PortPhase phase = PortPhase::Waiting;
        Arrival arrival;
        // Gone only: the port came back while its last service was ending, and waits for that end.
        std::optional<Arrival> back;

        bool waits() const {
            return phase == PortPhase::Waiting || (phase == PortPhase::Gone && back);
        }
    };

    void serve_until_stop();
    void end_services();
    void look_at_ports();
    // Joins the services that have ended and notes their ends; while serving, each place freed
    // goes to the first port waiting.
    void take_ended_services(bool fill_places);

    void on_port_appeared(const std::string& port);
    void on_port_gone(const std::string& port);
    void on_folder_changed();
    void on_service_ended(const std::string& port);

    // Starts the waiting ports, in plug order, while there are places and images.
    void serve_waiting();
    void tell(const std::string& port, Fact fact);

    const Environment& environment_;
    EventQueue& events_;
    FollowedFolder& folder_;
    std::vector<talvex_sp::ListedPort>& known_ports_;
    int stop_fd_;
    std::shared_ptr<channel::Wakeup> service_ended_;
    Services services_;
    std::map<std::string, PortState> ports_;
    std::uint64_t arrivals_ = 0;
};

}  // namespace updater
