#pragma once
// One terminal-face engine on its own thread, serving a single port the bench names, with the
// moment each status text arrived.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "updater/channel.hpp"
#include "updater/updater.hpp"

namespace bench {

using Clock = std::chrono::steady_clock;

// A 40,960-byte image of the drone in a scratch firmware folder.
struct ScratchImage {
    std::filesystem::path root;
    std::vector<std::uint8_t> bytes;
    explicit ScratchImage(std::size_t size);
    ~ScratchImage() { std::filesystem::remove_all(root); }
    std::filesystem::path file() const { return root / "firmware" / "p5.bin"; }
};

class BenchEngine {
public:
    BenchEngine(const ScratchImage& image, std::string port);
    ~BenchEngine();
    // Waits for a status text (bounded); its arrival time.
    std::optional<Clock::time_point> wait_status(const std::string& text,
                                                 std::chrono::seconds limit);

private:
    std::shared_ptr<updater::channel::Wakeup> wakeup_ =
        updater::channel::Wakeup::create().value();
    std::pair<updater::channel::Sender<std::string>, updater::channel::Receiver<std::string>>
        model_, version_, progress_, status_;
    std::shared_ptr<std::vector<std::string>> ports_;
    std::thread thread_;
};

}  // namespace bench
