#include "idle/services.hpp"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>
#include <utility>

#include "idle/stamp.hpp"
#include "service/serve_port.hpp"

namespace updater {

struct Services::Service {
    std::string port;
    SharedCatalogue catalogue;
    // Raised for good when the service is cut; the link's every wait watches it.
    std::shared_ptr<channel::Wakeup> cut;
    std::atomic<bool> stopped{false};  // cut because the engine stops, not by an unplug
    std::thread thread{};
};

Services::Services(const Environment& environment, EventQueue& events,
                   std::shared_ptr<channel::Wakeup> ended)
    : environment_(environment), events_(events), ended_signal_(std::move(ended)) {}

Services::~Services() {
    stop_all();
    for (auto& service : services_) service->thread.join();
}

bool Services::serving(const std::string& port) const {
    return std::ranges::any_of(services_,
                               [&](const auto& service) { return service->port == port; });
}

void Services::start(const std::string& port, SharedCatalogue catalogue) {
    auto service = std::make_unique<Service>();
    service->port = port;
    service->catalogue = std::move(catalogue);
    if (auto cut = channel::Wakeup::create()) service->cut = std::move(*cut);
    auto& started = *service;
    services_.push_back(std::move(service));
    started.thread = std::thread([this, &started] { serve(started); });
}

void Services::unplug(const std::string& port) {
    for (auto& service : services_) {
        if (service->port == port && service->cut) service->cut->notify();
    }
}

void Services::stop_all() {
    for (auto& service : services_) {
        service->stopped = true;
        if (service->cut) service->cut->notify();
    }
}

void Services::serve(Service& service) {
    // Named after its port (ttyUSB0), so a thread list shows which device a thread serves.
    const auto name = std::filesystem::path(service.port).filename().string().substr(0, 15);
    pthread_setname_np(pthread_self(), name.c_str());
    Environment environment = environment_;
    environment.cut = talvex_sp::CutSignal{service.cut ? service.cut->fd() : -1};
    const Emit emit = [this, &environment, &service](Fact fact) {
        events_.push(stamped(environment, service.port, std::move(fact)));
    };
    auto end = serve_port(service.port, environment, *service.catalogue, emit);
    // A stop cuts the link as an unplug does; the service cannot tell the two apart.
    if (service.stopped && end.ending == Ending::Disconnected) end.ending = Ending::Stopped;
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
        service->thread.join();
        ports.push_back(service->port);
        std::erase_if(services_, [&](const auto& owned) { return owned.get() == service; });
    }
    return ports;
}

}  // namespace updater
