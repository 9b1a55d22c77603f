// Prints the engine's figures: the paced transfer against the wire limit with its CPU share, and
// the answer latency on a bare pseudo-terminal, plug to first block (also during a copy into the
// folder), memory under a flood, a bench of up to 16 devices on a hub, the shared catalogue's
// memory and the stop, what a folder change costs (memory and CPU), a slow face, and one port's
// service against a minimal host; first, what the kernel alone costs per exchange. With an
// argument ("hub", "memory", "catalogue", "slow-face", "plug", "host"), only that one.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "bench_engine.hpp"
#include "talvex/file.hpp"

namespace bench {
bool pty_round_trip();
bool paced_transfer();
bool answer_latency();
bool plug_to_first_block();
bool flood_memory();
bool hub_transfer();
bool catalogue_memory();
bool catalogue_changes();
bool slow_face();
bool service_against_host();

Devsims::Devsims(std::size_t count, const std::filesystem::path& image) {
    for (std::size_t i = 0; i < count; ++i) {
        sims.push_back(std::make_unique<Devsim>("--time-limit 120000", image));
        if (sims.back()->pty().empty()) {
            std::printf("  device %zu of %zu did not start\n", i + 1, count);
            ports.clear();
            return;
        }
        ports.push_back(sims.back()->pty());
    }
}

bool Devsims::all_passed() {
    return std::ranges::all_of(sims,
                               [](auto& sim) { return sim->verdict().rfind("PASS", 0) == 0; });
}

long resident_kib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

void write_image(const std::filesystem::path& file, std::size_t size, std::uint16_t build,
                 talvex::system::ModelNumber model) {
    const talvex::file::EncryptedBinaryHeader header{
        .model_number = model,
        .version = {.build = build, .minor = 3, .major = 21},
        .length = 40'960,
        .year = 2021,
        .month = 5,
        .day = 12};
    const auto encoded = header.encode();
    std::vector<std::uint8_t> bytes(encoded.begin(), encoded.end());
    for (std::size_t i = 16; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 131 + 7));
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

ScratchImage::ScratchImage(std::size_t size) {
    std::string pattern = (std::filesystem::temp_directory_path() / "engine-bench-XXXXXX").string();
    root = mkdtemp(pattern.data());
    std::filesystem::create_directory(root / "firmware");
    write_image(file(), size);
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
                         bool plugged, std::optional<std::string> folder)
    : port_count_(ports.size()),
      plugged_(std::make_shared<std::atomic<std::size_t>>(0)),
      announcer_(talvex_sp::PortAnnouncer::create().value()) {
    auto environment = updater::Environment::real();
    environment.executable_path = [exe = (image.root / "velkar_updater").string()] {
        return std::optional<std::string>(exe);
    };
    environment.firmware_folder = std::move(folder);
    // Empty at the snapshot and until plugged, the devices' ports plugged from then on.
    std::vector<talvex_sp::ListedPort> listed;
    for (auto& port : ports) listed.push_back({.path = std::move(port)});
    environment.list_ports = [plugged = plugged_, listed = std::move(listed)] {
        const auto count = std::min<std::size_t>(*plugged, listed.size());
        return std::optional<std::vector<talvex_sp::ListedPort>>(
            std::vector<talvex_sp::ListedPort>(listed.begin(), listed.begin() + count));
    };
    environment.open_port_events =
        [news, this]() -> talvex::Result<std::unique_ptr<talvex_sp::PortEvents>> {
        if (news == PortNews::Polled) return talvex::Error{"the bench polls"};
        return announcer_.events();
    };
    engine_ = std::make_unique<updater::Updater>(std::move(environment));
    thread_ = std::thread([this] {
        engine_->start(queue_);
        engine_->run(queue_);
        finished_ = true;
        wakeup_->notify();
    });
    if (plugged) {
        // After the snapshot, as a device plugged in once the program is up.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        plug();
    }
}

Clock::time_point BenchEngine::plug() { return plug_first(port_count_); }

Clock::time_point BenchEngine::plug_first(std::size_t count) {
    const auto now = Clock::now();
    *plugged_ = count;
    announcer_.announce();
    return now;
}

BenchEngine::~BenchEngine() { stop(); }

Clock::time_point BenchEngine::stop() {
    engine_->stop();
    if (thread_.joinable()) thread_.join();
    return Clock::now();
}

void BenchEngine::take(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() > 0) wakeup_->wait(std::min(left, std::chrono::milliseconds(100)));
    for (const auto& event : queue_.take_all()) {
        if (std::holds_alternative<updater::FirstBlock>(event.fact))
            first_blocks_.push_back(Clock::now());
        if (const auto* ended = std::get_if<updater::Ended>(&event.fact))
            endings_.try_emplace(event.port, Ending{ended->ending, Clock::now()});
        if (wanted_ && wanted_(event)) ++wanted_seen_;
    }
    if (lag_.count() > 0) std::this_thread::sleep_for(lag_);
}

std::optional<Clock::time_point> BenchEngine::wait_first_block(std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    const std::size_t seen = first_blocks_.size();
    while (first_blocks_.size() == seen && Clock::now() < deadline) take(deadline);
    if (first_blocks_.size() == seen) return std::nullopt;
    return first_blocks_[seen];
}

bool BenchEngine::wait_for(const std::function<bool(const updater::ServiceEvent&)>& wanted,
                           std::size_t count, std::chrono::seconds limit) {
    wanted_ = wanted;
    wanted_seen_ = 0;
    const auto deadline = Clock::now() + limit;
    while (wanted_seen_ < count && Clock::now() < deadline) take(deadline);
    wanted_ = nullptr;
    return wanted_seen_ >= count;
}

std::map<std::string, BenchEngine::Ending> BenchEngine::wait_ended(
    const std::vector<std::string>& ports, std::chrono::seconds limit) {
    const auto all_ended = [&] {
        return std::ranges::all_of(ports,
                                   [&](const auto& port) { return endings_.contains(port); });
    };
    const auto deadline = Clock::now() + limit;
    while (!all_ended() && Clock::now() < deadline) take(deadline);
    return endings_;
}

}  // namespace bench

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "hub") == 0) return bench::hub_transfer() ? 0 : 1;
    if (argc == 2 && std::strcmp(argv[1], "memory") == 0) return bench::catalogue_memory() ? 0 : 1;
    if (argc == 2 && std::strcmp(argv[1], "catalogue") == 0) {
        return bench::catalogue_changes() ? 0 : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "slow-face") == 0) return bench::slow_face() ? 0 : 1;
    if (argc == 2 && std::strcmp(argv[1], "plug") == 0) return bench::plug_to_first_block() ? 0 : 1;
    if (argc == 2 && std::strcmp(argv[1], "host") == 0) {
        return bench::service_against_host() ? 0 : 1;
    }
    // First, while the process has no other threads to copy into the child.
    const bool floor = bench::pty_round_trip();
    const bool paced = bench::paced_transfer();
    const bool latency = bench::answer_latency();
    const bool plug = bench::plug_to_first_block();
    const bool flood = bench::flood_memory();
    const bool hub = bench::hub_transfer();
    const bool memory = bench::catalogue_memory();
    const bool changes = bench::catalogue_changes();
    const bool slow = bench::slow_face();
    const bool host = bench::service_against_host();
    std::fflush(stdout);
    return (floor && paced && latency && plug && flood && hub && memory && changes && slow && host)
               ? 0
               : 1;
}
