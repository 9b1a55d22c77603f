// Prints the engine's figures: the paced transfer against the wire limit with its CPU share, and
// the answer latency on a bare pseudo-terminal, plug to first block, memory under a flood and a
// bench of up to 16 devices on a hub, and one port's service against a minimal host; first, what
// the kernel alone costs per exchange. With the argument "hub", only the hub; "host", only the
// service against the minimal host.
#include <cstdio>
#include <cstring>

#include "bench_engine.hpp"

namespace bench {
bool pty_round_trip();
bool paced_transfer();
bool answer_latency();
bool plug_to_first_block();
bool flood_memory();
bool hub_transfer();
bool service_against_host();

ScratchImage::ScratchImage(std::size_t size) {
    std::string pattern = (std::filesystem::temp_directory_path() / "engine-bench-XXXXXX").string();
    root = mkdtemp(pattern.data());
    std::filesystem::create_directory(root / "firmware");
    const std::uint8_t header[16] = {0x05, 0x10, 0x04, 0x00, 0x1C, 0x00, 0x03, 0x15,
                                     0x00, 0xA0, 0x00, 0x00, 0xE5, 0x07, 0x05, 0x0C};
    bytes.assign(header, header + 16);
    for (std::size_t i = 16; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 131 + 7));
    std::ofstream(file(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // The engine reads an image only once it has been left alone for a second (a copy may still
    // be going on): a device plugged before that would wait for it, and the bench time with it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
}

Devsim::Devsim(const std::string& arguments, const std::filesystem::path& image)
    : pipe_(popen((std::string(VELKAR_DEVSIM) + " " + arguments + " " + image.string()).c_str(),
                  "r")) {
    char line[256] = {};
    if (pipe_ == nullptr || std::fgets(line, sizeof line, pipe_) == nullptr) return;
    pty_ = std::string(line).substr(4);
    pty_.erase(pty_.find_last_not_of('\n') + 1);
}

Devsim::~Devsim() {
    if (pipe_ != nullptr) pclose(pipe_);
}

std::string Devsim::verdict() {
    char line[256] = {};
    if (pipe_ == nullptr || std::fgets(line, sizeof line, pipe_) == nullptr) return "no verdict\n";
    return line;
}

BenchEngine::BenchEngine(const ScratchImage& image, std::vector<std::string> ports, PortNews news,
                         bool plugged)
    : model_(updater::channel::make<std::string>()),
      version_(updater::channel::make<std::string>()),
      progress_(updater::channel::make<std::string>()),
      status_(updater::channel::make<std::string>(wakeup_)),
      devices_(updater::channel::make<updater::PortReport>(wakeup_)),
      plugged_(std::make_shared<std::atomic<bool>>(false)),
      announcer_(talvex_sp::PortAnnouncer::create().value()) {
    auto environment = updater::Environment::real();
    environment.executable_path = [exe = (image.root / "velkar_updater").string()] {
        return std::optional<std::string>(exe);
    };
    // Empty at the snapshot and until plugged, the devices' ports from then on.
    environment.list_ports = [plugged = plugged_, ports = std::move(ports)] {
        return std::optional<std::vector<std::string>>(*plugged ? ports
                                                                : std::vector<std::string>{});
    };
    environment.open_port_events =
        [news, this]() -> talvex::Result<std::unique_ptr<talvex_sp::PortEvents>> {
        if (news == PortNews::Polled) return talvex::Error{"the bench polls"};
        return announcer_.events();
    };
    // The thread owns the engine and the sending ends: once the bench drops its receiving ends the
    // engine's next report fails and it stops.
    thread_ = std::thread([engine = updater::Updater::terminal(std::move(environment)),
                           model = std::move(model_.first), version = std::move(version_.first),
                           progress = std::move(progress_.first), status = std::move(status_.first),
                           devices = std::move(devices_.first)]() mutable {
        engine.run(model, version, progress, status, &devices);
    });
    if (plugged) {
        // After the snapshot, as a device plugged in once the program is up.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        plug();
    }
}

Clock::time_point BenchEngine::plug() {
    const auto now = Clock::now();
    *plugged_ = true;
    announcer_.announce();
    return now;
}

BenchEngine::~BenchEngine() { thread_.detach(); }

std::optional<Clock::time_point> BenchEngine::wait_status(const std::string& text,
                                                          std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        while (auto value = status_.second.try_recv()) {
            if (*value == text) return Clock::now();
        }
        wakeup_->wait(std::chrono::milliseconds(100));
    }
    return std::nullopt;
}

std::map<std::string, BenchEngine::Ending> BenchEngine::wait_ended(
    const std::vector<std::string>& ports, std::chrono::seconds limit) {
    const auto all_ended = [&] {
        for (const auto& port : ports) {
            if (!endings_.contains(port)) return false;
        }
        return true;
    };
    const auto deadline = Clock::now() + limit;
    while (!all_ended() && Clock::now() < deadline) {
        while (auto report = devices_.second.try_recv()) {
            if (report->kind == updater::PortReport::Kind::Ended) {
                endings_.try_emplace(report->port, Ending{report->text, Clock::now()});
            }
        }
        if (!all_ended()) wakeup_->wait(std::chrono::milliseconds(100));
    }
    return endings_;
}

}  // namespace bench

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "hub") == 0) {
        const bool hub = bench::hub_transfer();
        std::fflush(stdout);
        std::_Exit(hub ? 0 : 1);
    }
    if (argc == 2 && std::strcmp(argv[1], "host") == 0) {
        const bool host = bench::service_against_host();
        std::fflush(stdout);
        return host ? 0 : 1;
    }
    // First, while the process has no other threads to copy into the child.
    const bool floor = bench::pty_round_trip();
    const bool paced = bench::paced_transfer();
    const bool latency = bench::answer_latency();
    const bool plug = bench::plug_to_first_block();
    const bool flood = bench::flood_memory();
    const bool hub = bench::hub_transfer();
    const bool host = bench::service_against_host();
    std::fflush(stdout);
    // Engine threads are left to end with the process.
    std::_Exit(floor && paced && latency && plug && flood && hub && host ? 0 : 1);
}
