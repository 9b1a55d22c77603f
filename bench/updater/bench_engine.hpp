#pragma once
// One engine on its own thread, serving the ports the bench names, with the moment each port's
// first block went out and each port's service ended, taken from its event queue.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "process_cpu.hpp"
#include "talvex/system.hpp"
#include "talvex_sp/hotplug.hpp"
#include "updater/event_queue.hpp"
#include "updater/updater.hpp"

namespace bench {

using Clock = std::chrono::steady_clock;

// An image of the drone in a scratch firmware folder, settled by the time it is made.
struct ScratchImage {
    std::filesystem::path root;
    explicit ScratchImage(std::size_t size);
    ~ScratchImage() { std::filesystem::remove_all(root); }
    std::filesystem::path file() const { return root / "firmware" / "p5.bin"; }
};

// velkar_devsim on a pseudo-terminal of its own, ended (and its verdict read) on release.
class Devsim {
public:
    // `arguments` go before the image path.
    Devsim(const std::string& arguments, const std::filesystem::path& image);
    ~Devsim();
    Devsim(const Devsim&) = delete;
    Devsim& operator=(const Devsim&) = delete;
    // Empty when it did not start.
    const std::string& pty() const { return pty_; }
    // Its last line ("PASS: ..." or "FAIL: ..."), waiting for it to end.
    std::string verdict();

private:
    FILE* pipe_ = nullptr;
    std::string pty_;
};

// `count` simulated devices paced at 57,600 baud, each given `image` to check what it receives.
struct Devsims {
    Devsims(std::size_t count, const std::filesystem::path& image);
    std::vector<std::unique_ptr<Devsim>> sims;
    std::vector<std::string> ports;  // empty when one did not start
    // Every device's verdict was PASS (waiting for each to end).
    bool all_passed();
};

// The process's resident memory now.
long resident_kib();

// Writes an image (a 16-byte header of `model`, version 21.3.`build`, then filler).
void write_image(const std::filesystem::path& file, std::size_t size, std::uint16_t build = 0x1C,
                 talvex::system::ModelNumber model = talvex::system::ModelNumber::VelkarDroneP5);

enum class PortNews { Polled, Announced };

class BenchEngine {
public:
    // With `news` Announced the engine wakes on a hot-plug event, as from udev; Polled, it finds
    // the ports at its next 100 ms poll. The ports are plugged in together at construction unless
    // `plugged` is false. `folder` names the firmware folder when it is not the image's own.
    BenchEngine(const ScratchImage& image, std::vector<std::string> ports,
                PortNews news = PortNews::Polled, bool plugged = true,
                std::optional<std::string> folder = std::nullopt);
    // Stops the engine and joins it.
    ~BenchEngine();
    BenchEngine(const BenchEngine&) = delete;
    BenchEngine& operator=(const BenchEngine&) = delete;
    // Plugs the ports in now; the moment it did.
    Clock::time_point plug();
    // Leaves the first `count` ports plugged (fewer than before: the others are pulled).
    Clock::time_point plug_first(std::size_t count);
    // Waits (bounded) for the first block of any port; when it was taken from the queue.
    std::optional<Clock::time_point> wait_first_block(std::chrono::seconds limit);
    // Waits (bounded) until the service of every one of `ports` has ended; for each port that
    // ended, its ending and the moment it was taken from the queue.
    struct Ending {
        updater::Ending ending;
        Clock::time_point at;
    };
    std::map<std::string, Ending> wait_ended(const std::vector<std::string>& ports,
                                             std::chrono::seconds limit);
    // Stops the engine now; the moment run returned.
    Clock::time_point stop();
    // Waits (bounded) until `count` of the events taken from now on are `wanted`.
    bool wait_for(const std::function<bool(const updater::ServiceEvent&)>& wanted,
                  std::size_t count, std::chrono::seconds limit);
    // After each batch of events taken the bench sleeps this long, as a slow face would.
    void lag_per_batch(std::chrono::milliseconds lag) { lag_ = lag; }

private:
    // Takes what is queued, waiting (bounded) for something to come.
    void take(Clock::time_point deadline);

    std::shared_ptr<updater::channel::Wakeup> wakeup_ = updater::channel::Wakeup::create().value();
    updater::EventQueue queue_{wakeup_};
    std::vector<Clock::time_point> first_blocks_;
    std::map<std::string, Ending> endings_;
    std::function<bool(const updater::ServiceEvent&)> wanted_;
    std::size_t wanted_seen_ = 0;
    std::chrono::milliseconds lag_{0};
    std::size_t port_count_;
    std::shared_ptr<std::atomic<std::size_t>> plugged_;  // how many of the ports are listed
    talvex_sp::PortAnnouncer announcer_;
    std::unique_ptr<updater::Updater> engine_;
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

}  // namespace bench
