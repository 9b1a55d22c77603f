/*
 * Runs each served port on a thread of its own and hands the outcome back to the engine. start()
 * stores a Service and launches serve(), which works on an adjusted copy of the environment,
 * reports through the shared outputs, queues its Service in ended_order_ and then signals the
 * wake-up. take_ended() joins and frees what was queued. services_ has no lock, so the calls that
 * read or change it belong on one thread; service threads touch their own Service and reach the
 * shared parts through locks or the outputs.
 */
#include "bench_services.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <utility>

#include "service_notes.hpp"
#include "voice.hpp"

namespace updater {
namespace {

// How long a service sleeps at most before it looks whether its port has left the list.
constexpr std::chrono::milliseconds unplug_look{50};

// The link of a port that may be told it has left the port list: from then on it counts as gone,
// and nothing more is written to it.
class UnpluggableLink final : public talvex_sp::Link {
public:
    // The link only reads the flag, which BenchServices sets from another thread; shared ownership
    // keeps it valid for as long as the link lives.
    UnpluggableLink(std::unique_ptr<talvex_sp::Link> link,
                    std::shared_ptr<const std::atomic<bool>> unplugged)
        : link_(std::move(link)), unplugged_(std::move(unplugged)) {}

    bool is_connected() const override { return link_->is_connected(); }
    talvex::protocol::Data check() override { return link_->check(); }
    // The flag is looked at on every call, so the first frame after the unplug is already refused
    // with false and never reaches the wrapped link.
    bool send(std::span<const std::uint8_t> frame) override {
        return !*unplugged_ && link_->send(frame);
    }
    bool request(talvex::system::DeviceType target, talvex::protocol::DataType wanted) override {
        return !*unplugged_ && link_->request(target, wanted);
    }
    std::uint64_t get_time_passed_from_last_transfer() const override {
        return link_->get_time_passed_from_last_transfer();
    }
    talvex::clock::Nanos time_last_transfer() const override { return link_->time_last_transfer(); }
    // Returns at once when unplugged, but a wait already under way is not cut short by the flag;
    // the cap on longest_wait in serve() bounds that delay.
    void wait(talvex::clock::Nanos deadline) override {
        if (!*unplugged_) link_->wait(deadline);
    }
    bool gone() const override { return *unplugged_ || link_->gone(); }

private:
    std::unique_ptr<talvex_sp::Link> link_;
    std::shared_ptr<const std::atomic<bool>> unplugged_;
};

// What a row keeps once its service is over.
std::string ending_text(Outcome outcome, const std::string& last_said) {
    if (outcome == Outcome::Completed) return "Update Complete";
    constexpr std::array<const char*, 4> endings = {"Reconnect with bootloader mode",
                                                    "Can't find available firmware file",
                                                    "Failed to Connect", device_disconnected};
    // Only the whole text matches: "Failed to Connect" is kept as it is, while a progress text
    // said last becomes "Update not completed".
    if (std::ranges::find(endings, last_said) != endings.end()) return last_said;
    return "Update not completed";
}

}  // namespace

struct BenchServices::Service {
    std::string port;
    std::vector<talvex::file::EncryptedBinary> catalogue;
    std::shared_ptr<std::atomic<bool>> unplugged = std::make_shared<std::atomic<bool>>(false);
    Outcome outcome = Outcome::NotCompleted;
    std::thread thread{};
};

BenchServices::BenchServices(const Environment& environment, const Face& face,
                             SharedOutputs& outputs)
    : environment_(environment), face_(face), outputs_(outputs) {
    // Without a wake-up the services still run and queue their endings, but fd() is -1 and
    // take_signal() stays false, so the caller has to ask take_ended() unprompted.
    if (auto wakeup = channel::Wakeup::create()) wakeup_ = std::move(*wakeup);
}

BenchServices::~BenchServices() {
    outputs_.stop();
    // All flags are set before the first join, so the services wind down side by side and not one
    // after another.
    for (auto& service : services_) *service->unplugged = true;
    for (auto& service : services_) service->thread.join();
}

int BenchServices::fd() const { return wakeup_ ? wakeup_->fd() : -1; }

bool BenchServices::take_signal() { return wakeup_ && wakeup_->wait(std::chrono::milliseconds(0)); }

// A service that has ended still counts until take_ended() removes it.
bool BenchServices::serving(const std::string& port) const {
    return std::ranges::any_of(services_,
                               [&](const auto& service) { return service->port == port; });
}

void BenchServices::start(const std::string& port,
                          std::vector<talvex::file::EncryptedBinary> catalogue) {
    auto service = std::make_unique<Service>();
    service->port = port;
    service->catalogue = std::move(catalogue);
    // The Service lives on the heap, so this reference stays good when services_ grows and moves
    // its pointers.
    auto& started = *service;
    services_.push_back(std::move(service));
    started.thread = std::thread([this, &started] { serve(started); });
}

void BenchServices::unplug(const std::string& port) {
    for (auto& service : services_) {
        if (service->port == port) *service->unplugged = true;
    }
}

void BenchServices::serve(Service& service) {
    Environment environment = environment_;
    // The smaller limit wins: 200 ms becomes 50 ms, while 10 ms stays 10 ms.
    environment.longest_wait =
        std::min(environment.longest_wait, talvex::clock::Nanos(unplug_look));
    if (environment_.trace) {
        environment.trace = [this](const std::string& line) { outputs_.trace(line); };
    }
    if (environment_.record) {
        environment.record = [this](const ServiceRecord& record) {
            // Services may end at the same moment; the lock lets the program's record function see
            // one call at a time.
            std::lock_guard lock(record_mutex_);
            environment_.record(record);
        };
    }
    environment.open_link = [this, unplugged = service.unplugged](const std::string& port) {
        return std::unique_ptr<talvex_sp::Link>(
            std::make_unique<UnpluggableLink>(environment_.open_link(port), unplugged));
    };

    PortOutputs outputs(service.port, outputs_);
    std::string last_status;
    Voice voice(face_, environment.trace, &outputs, last_status);
    // The first report of a port adds its row.
    service.outcome =
        outputs.device(PortReport::status(service.port, "Connect to : " + service.port))
            ? serve_and_record(service.port, environment, service.catalogue, voice)
            : Outcome::Stopped;
    // A stopped service reports no ending, and a refused ending report turns even a completed
    // update into Stopped.
    if (service.outcome != Outcome::Stopped &&
        !outputs.device(
            PortReport::ended(service.port, ending_text(service.outcome, voice.last_said())))) {
        service.outcome = Outcome::Stopped;
    }
    {
        // The outcome is final before this lock is taken, so the engine thread reads it safely
        // after taking the same lock. Signalling comes after the push, so a woken engine finds the
        // entry.
        std::lock_guard lock(ended_mutex_);
        ended_order_.push_back(&service);
    }
    if (wakeup_) wakeup_->notify();
}

std::vector<BenchServices::Ended> BenchServices::take_ended() {
    std::vector<Service*> order;
    {
        std::lock_guard lock(ended_mutex_);
        order.swap(ended_order_);
    }
    std::vector<Ended> ended;
    for (auto* service : order) {
        // The thread may still be in notify(), and destroying a joinable std::thread would end the
        // program, so the join comes before the erase that frees the Service.
        service->thread.join();
        ended.push_back({service->port, service->outcome, *service->unplugged});
        std::erase_if(services_, [&](const auto& owned) { return owned.get() == service; });
    }
    return ended;
}

}  // namespace updater
