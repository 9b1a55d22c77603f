#include "updater/updater.hpp"

#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "catalogue/followed_folder.hpp"
#include "idle/idle_loop.hpp"
#include "updater/wakeup.hpp"

namespace updater {

struct Updater::Engine {
    Environment environment;
    // Raised for good by stop(); never read, so every wait that watches it wakes at once.
    std::shared_ptr<channel::Wakeup> stop_signal;
    std::optional<FollowedFolder> folder;  // from start on
    std::vector<talvex_sp::ListedPort> known_ports;
};

Updater::Updater(Environment environment) : engine_(std::make_unique<Engine>()) {
    engine_->environment = std::move(environment);
    auto signal = channel::Wakeup::create();
    // Without an eventfd the engine could never be stopped; this only fails when out of files.
    if (!signal) std::terminate();
    engine_->stop_signal = std::move(*signal);
}

Updater::~Updater() = default;

bool Updater::start(EventQueue& events) {
    // The ports are noted before the folder is read: a device plugged in while the images load
    // is served once they are there.
    engine_->known_ports =
        engine_->environment.list_ports().value_or(std::vector<talvex_sp::ListedPort>{});
    engine_->folder.emplace(engine_->environment, events);
    return !engine_->folder->empty();
}

void Updater::run(EventQueue& events) {
    if (!engine_->folder) start(events);
    IdleLoop loop(engine_->environment, events, *engine_->folder, engine_->known_ports,
                  engine_->stop_signal->fd());
    loop.run();
}

void Updater::stop() { engine_->stop_signal->notify(); }

}  // namespace updater
