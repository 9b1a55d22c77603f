#pragma once
// The services of a bench: each newly plugged port is served on its own thread, with its own link
// and limits, so that a slow, silent or flooding device never holds up another. Each service
// pushes its facts straight into the program's queue and ends with Ended. The engine thread starts
// them, cuts them with a reason (unplug, stop), learns through `ended` when one has ended and
// joins it.

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "catalogue/catalogue_snapshot.hpp"
#include "service/service_cut.hpp"
#include "talvex_sp/usb_identity.hpp"
#include "updater/environment.hpp"
#include "updater/event_queue.hpp"
#include "updater/wakeup.hpp"

namespace updater {

class Services {
public:
    // How many devices are served at once; further ports wait for a place.
    static constexpr std::size_t most_at_once = 16;

    // `ended` is notified each time a service has ended.
    Services(const Environment& environment, EventQueue& events,
             std::shared_ptr<channel::Wakeup> ended);
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;
    // Stops every service still running and joins it.
    ~Services();

    bool running() const { return !services_.empty(); }
    bool full() const { return services_.size() >= most_at_once; }

    // Serves `port`, whose USB identity was read when it appeared, from `catalogue`, which the
    // service keeps for as long as it runs.
    void start(const std::string& port, talvex_sp::UsbIdentity usb, SharedCatalogue catalogue);
    // The service of `port` ends at once, as the reason says (PortLeft: Disconnected).
    void cut(const std::string& port, CutReason reason);
    // Every service ends at once, as the reason says (Stop: Stopped).
    void cut_all(CutReason reason);
    // Joins the services that have ended since the last call; their ports, in the order they
    // ended.
    std::vector<std::string> take_ended();

private:
    struct Service;
    void serve(Service& service);

    const Environment& environment_;
    EventQueue& events_;
    std::shared_ptr<channel::Wakeup> ended_signal_;
    std::mutex ended_mutex_;
    std::vector<Service*> ended_order_;
    std::vector<std::unique_ptr<Service>> services_;
};

}  // namespace updater
