/*
 * Runs one thread per served port and hands each finished one back to be joined. start() stores
 * the Service and launches serve(), which pushes facts into the shared queue, lists itself in
 * ended_order_ and notifies; take_ended() then joins and erases it. The mutex guards ended_order_
 * alone, so services_ must stay with the one thread that calls start(), the cuts and take_ended().
 */
#include "idle/services.hpp"

#include <pthread.h>

#include <filesystem>
#include <thread>
#include <utility>

#include "idle/stamp.hpp"
#include "service/serve_port.hpp"

namespace updater {

struct Services::Service {
    ServiceOrder order;
    SharedCatalogue catalogue;
    // Raised for good when the service is cut; the link's every wait watches it.
    ServiceCut cut;
    std::thread thread{};
};

Services::Services(const Environment& environment, EventQueue& events,
                   std::shared_ptr<channel::Wakeup> ended)
    : environment_(environment), events_(events), ended_signal_(std::move(ended)) {}

Services::~Services() {
    cut_all(CutReason::Stop);
    for (auto& service : services_) service->thread.join();
}

void Services::start(const std::string& port, talvex_sp::UsbIdentity usb,
                     SharedCatalogue catalogue) {
    auto service = std::make_unique<Service>();
    service->order = ServiceOrder{.port = port, .usb = std::move(usb), .cut = &service->cut};
    service->catalogue = std::move(catalogue);
    auto& started = *service;
    services_.push_back(std::move(service));
    // The reference stays good when services_ grows: the vector holds pointers, and the Service
    // itself does not move.
    started.thread = std::thread([this, &started] { serve(started); });
}

void Services::cut(const std::string& port, CutReason reason) {
    for (auto& service : services_) {
        if (service->order.port == port) service->cut.raise(reason);
    }
}

void Services::cut_all(CutReason reason) {
    for (auto& service : services_) service->cut.raise(reason);
}

void Services::serve(Service& service) {
    const auto& port = service.order.port;
    // Named after its port (ttyUSB0), so a thread list shows which device a thread serves.
    const auto name = std::filesystem::path(port).filename().string().substr(0, 15);
    pthread_setname_np(pthread_self(), name.c_str());
    // A copy for each service, so that its cut signal concerns this port alone.
    Environment environment = environment_;
    environment.cut = service.cut.signal();
    const Emit emit = [this, &environment, &port](Fact fact) {
        events_.push(stamped(environment, port, std::move(fact)));
    };
    const auto end = serve_port(service.order, environment, *service.catalogue, emit);
    // Pushed before the service is listed, so Ended is already queued when take_ended() gives the
    // port back.
    emit(Ended{end.ending, end.resends});
    {
        const std::scoped_lock lock(ended_mutex_);
        ended_order_.push_back(&service);
    }
    ended_signal_->notify();
}

std::vector<std::string> Services::take_ended() {
    std::vector<Service*> order;
    {
        const std::scoped_lock lock(ended_mutex_);
        order.swap(ended_order_);
    }
    std::vector<std::string> ports;
    for (auto* service : order) {
        // Joined before erasing: serve() may still be in notify(), and destroying a joinable
        // std::thread would terminate the program.
        service->thread.join();
        ports.push_back(service->order.port);
        std::erase_if(services_, [&](const auto& owned) { return owned.get() == service; });
    }
    return ports;
}

}  // namespace updater
