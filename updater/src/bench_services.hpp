#pragma once
// The services of a bench: each newly plugged port is served on its own thread, with its own link,
// limits and reports, so that a slow, silent or flooding device never holds up another. The engine
// thread starts them, learns through `fd()` when one has ended, and collects its outcome.

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "face.hpp"
#include "outcome.hpp"
#include "shared_outputs.hpp"
#include "talvex/file.hpp"
#include "updater/environment.hpp"
#include "updater/wakeup.hpp"

namespace updater {

class BenchServices {
public:
    // How many devices are served at once; further ports wait for a service to end.
    static constexpr std::size_t most_at_once = 16;

    BenchServices(const Environment& environment, const Face& face, SharedOutputs& outputs);
    BenchServices(const BenchServices&) = delete;
    BenchServices& operator=(const BenchServices&) = delete;
    // Ends every service still running, as when the engine stops.
    ~BenchServices();

    // Readable once a service has ended; -1 without an event descriptor.
    int fd() const;
    // Clears the signal of `fd()`; true when a service had ended.
    bool take_signal();
    bool running() const { return !services_.empty(); }
    bool full() const { return services_.size() >= most_at_once; }
    bool serving(const std::string& port) const;

    // Serves `port` with its own copy of the images, so that a folder read again meanwhile
    // cannot change them under the transfer.
    void start(const std::string& port, std::vector<talvex::file::EncryptedBinary> catalogue);
    // The port has left the port list: its service ends at once as "Device disconnected" and
    // nothing more is written to it.
    void unplug(const std::string& port);

    struct Ended {
        std::string port;
        Outcome outcome;
        bool unplugged;  // the port left the list during the service
    };
    // The services that have ended since the last call, in the order they ended.
    std::vector<Ended> take_ended();

private:
    struct Service;
    void serve(Service& service);

    const Environment& environment_;
    const Face& face_;
    SharedOutputs& outputs_;
    std::shared_ptr<channel::Wakeup> wakeup_;
    std::mutex record_mutex_;
    std::mutex ended_mutex_;
    std::vector<Service*> ended_order_;
    std::vector<std::unique_ptr<Service>> services_;
};

}  // namespace updater
