#pragma once
// One terminal-face engine on its own thread, serving the ports the bench names, with the moment
// each status text arrived and each port's service ended.

#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "talvex_sp/hotplug.hpp"
#include "updater/channel.hpp"
#include "updater/updater.hpp"

namespace bench {

using Clock = std::chrono::steady_clock;

// CPU seconds this process has used so far, every thread counted.
inline double process_cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// An image of the drone in a scratch firmware folder, settled by the time it is made.
struct ScratchImage {
    std::filesystem::path root;
    std::vector<std::uint8_t> bytes;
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

enum class PortNews { Polled, Announced };

class BenchEngine {
public:
    // With `news` Announced the engine wakes on a hot-plug event, as from udev; Polled, it finds
    // the ports at its next 100 ms poll. The ports are plugged in together at construction unless
    // `plugged` is false.
    BenchEngine(const ScratchImage& image, std::vector<std::string> ports,
                PortNews news = PortNews::Polled, bool plugged = true);
    ~BenchEngine();
    // Plugs the ports in now; the moment it did.
    Clock::time_point plug();
    // Waits for a status text (bounded); its arrival time.
    std::optional<Clock::time_point> wait_status(const std::string& text,
                                                 std::chrono::seconds limit);
    // Waits (bounded) until the service of every one of `ports` has ended; for each port that
    // ended, its outcome and the moment it arrived.
    struct Ending {
        std::string outcome;
        Clock::time_point at;
    };
    std::map<std::string, Ending> wait_ended(const std::vector<std::string>& ports,
                                             std::chrono::seconds limit);

private:
    std::shared_ptr<updater::channel::Wakeup> wakeup_ = updater::channel::Wakeup::create().value();
    std::pair<updater::channel::Sender<std::string>, updater::channel::Receiver<std::string>>
        model_, version_, progress_, status_;
    std::pair<updater::channel::Sender<updater::PortReport>,
              updater::channel::Receiver<updater::PortReport>>
        devices_;
    std::map<std::string, Ending> endings_;
    std::shared_ptr<std::atomic<bool>> plugged_;
    talvex_sp::PortAnnouncer announcer_;
    std::thread thread_;
};

}  // namespace bench
