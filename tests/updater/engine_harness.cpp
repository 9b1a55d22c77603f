#include "engine_harness.hpp"

#include <stdlib.h>

#include <fstream>

#include "talvex_sp/drone.hpp"
#include "updater/channel.hpp"

namespace updater_test {
namespace fs = std::filesystem;

namespace {
// Ports the engine cannot open, enough to make any list it knows look grown.
const std::vector<std::string> stop_ports{"/dev/null/engine-stop-0", "/dev/null/engine-stop-1",
                                          "/dev/null/engine-stop-2", "/dev/null/engine-stop-3"};
constexpr auto step = std::chrono::milliseconds(5);

}  // namespace

Install::Install() {
    std::string pattern = (fs::temp_directory_path() / "engine-test-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    fs::create_directory(firmware());
}

Install::~Install() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

std::vector<std::uint8_t> Install::add_image(const std::string& name,
                                             talvex::system::ModelNumber model,
                                             talvex::system::Version version,
                                             std::size_t size) const {
    std::vector<std::uint8_t> bytes;
    const auto put = [&bytes](std::uint64_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    put(static_cast<std::uint32_t>(model), 4);
    put(version.to_u32(), 4);
    put(size, 4);
    put(2021, 2);
    put(5, 1);
    put(12, 1);
    for (std::size_t i = bytes.size(); i < size; ++i) {
        bytes.push_back(static_cast<std::uint8_t>((i * 131 + i / 256 * 7 + 3) & 0xFF));
    }
    bytes.resize(size);
    std::ofstream(firmware() / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

struct EngineHarness::Channels {
    using Pair =
        std::pair<updater::channel::Sender<std::string>, updater::channel::Receiver<std::string>>;
    Pair model = updater::channel::make<std::string>();
    Pair version = updater::channel::make<std::string>();
    Pair progress = updater::channel::make<std::string>();
    Pair status = updater::channel::make<std::string>();
    std::pair<updater::channel::Sender<updater::PortReport>,
              updater::channel::Receiver<updater::PortReport>>
        devices = updater::channel::make<updater::PortReport>();
};

EngineHarness::EngineHarness(FaceKind face)
    : face_(face), channels_(std::make_unique<Channels>()) {}

EngineHarness::~EngineHarness() { stop(); }

void EngineHarness::set_ports(std::vector<std::string> ports) {
    std::lock_guard lock(mutex_);
    ports_ = std::move(ports);
}

void EngineHarness::fail_listing(bool fail) {
    std::lock_guard lock(mutex_);
    listing_fails_ = fail;
}

void EngineHarness::use_port_events() {
    port_events_.emplace(talvex_sp::PortAnnouncer::create().value());
}

void EngineHarness::announce_port_change() { port_events_->announce(); }

void EngineHarness::use_real_port_listing() {
    std::lock_guard lock(mutex_);
    real_listing_ = true;
}

std::optional<std::vector<std::string>> EngineHarness::list() {
    std::lock_guard lock(mutex_);
    ++listings_;
    if (real_listing_) return talvex_sp::list_ports();
    if (listing_fails_) return std::nullopt;
    return ports_;
}

updater::Environment EngineHarness::environment() {
    auto environment = updater::Environment::real();
    environment.monotonic = clock.source();
    environment.list_ports = [this] { return list(); };
    environment.open_link =
        [source = clock.source()](const std::string& port) -> std::unique_ptr<talvex_sp::Link> {
        return std::make_unique<talvex_sp::Drone>(port, source);
    };
    // The ports are the test's own list: unless the test announces its changes, poll it.
    environment.open_port_events =
        [this]() -> talvex::Result<std::unique_ptr<talvex_sp::PortEvents>> {
        if (!port_events_) return talvex::Error{"the test sets the ports"};
        return port_events_->events();
    };
    // The test moves the clock ahead by hand: look at it often.
    environment.longest_wait = std::chrono::milliseconds(5);
    environment.executable_path = [path = install.executable().string()] {
        return std::optional<std::string>(path);
    };
    environment.trace = [this](const std::string& line) {
        std::lock_guard lock(mutex_);
        record_.trace.push_back(line);
    };
    environment.record = [this](const updater::ServiceRecord& service) {
        std::lock_guard lock(mutex_);
        record_.services.push_back(service);
    };
    return environment;
}

void EngineHarness::start() {
    if (face_ == FaceKind::Terminal) {
        engine_ = std::thread([this, engine = updater::Updater::terminal(environment())]() mutable {
            auto& c = *channels_;
            while (!refusing_) {
                const bool result = engine.run(c.model.first, c.version.first, c.progress.first,
                                               c.status.first, &c.devices.first);
                std::lock_guard lock(mutex_);
                record_.run_results.push_back(result);
            }
            finished_ = true;
        });
        return;
    }
    engine_ = std::thread([this, engine = updater::Updater::window(environment())]() mutable {
        const auto recorder = [this](std::vector<std::string> Record::*output) {
            return [this, output](auto value) {
                std::lock_guard lock(mutex_);
                if constexpr (std::is_same_v<decltype(value), std::string>) {
                    (record_.*output).push_back(std::move(value));
                } else {
                    (record_.*output).push_back(std::to_string(value));
                }
                return !refusing_.load();
            };
        };
        const updater::WindowOutputs outputs{
            .model = recorder(&Record::model),
            .version = recorder(&Record::version),
            .progress = recorder(&Record::progress),
            .status = recorder(&Record::status),
        };
        // As the page's exec_task does it.
        engine.start_window(outputs);
        engine.run_window_loop(outputs);
        finished_ = true;
    });
}

void EngineHarness::drain() {
    if (face_ != FaceKind::Terminal || refusing_) return;
    auto& c = *channels_;
    const auto take = [](updater::channel::Receiver<std::string>& from,
                         std::vector<std::string>& to) {
        while (auto value = from.try_recv()) to.push_back(std::move(*value));
    };
    take(c.model.second, record_.model);
    take(c.version.second, record_.version);
    take(c.progress.second, record_.progress);
    take(c.status.second, record_.status);
    while (auto report = c.devices.second.try_recv()) record_.devices.push_back(std::move(*report));
}

bool EngineHarness::wait_for(const std::function<bool(const Record&)>& done,
                             std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard lock(mutex_);
            drain();
            if (done(record_)) return true;
        }
        std::this_thread::sleep_for(step);
    }
    return false;
}

bool EngineHarness::wait_for_status(const std::string& text, std::chrono::seconds limit) {
    return wait_for(
        [&text](const Record& r) { return !r.status.empty() && r.status.back() == text; }, limit);
}

Record EngineHarness::record() {
    std::lock_guard lock(mutex_);
    drain();
    return record_;
}

std::size_t EngineHarness::listings() {
    std::lock_guard lock(mutex_);
    return listings_;
}

bool EngineHarness::wait_for_listings(std::size_t more, std::chrono::seconds limit) {
    const std::size_t target = listings() + more;
    return wait_for([this, target](const Record&) { return listings_ >= target; }, limit);
}

void EngineHarness::stop() {
    if (!engine_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        drain();
        refusing_ = true;
        // The program's end drops the receiving ends; the next report then fails.
        channels_->model.second = updater::channel::make<std::string>().second;
        channels_->version.second = updater::channel::make<std::string>().second;
        channels_->progress.second = updater::channel::make<std::string>().second;
        channels_->status.second = updater::channel::make<std::string>().second;
        // A port list that has grown by ports the engine cannot open.
        if (real_listing_) ports_ = talvex_sp::list_ports().value_or(std::vector<std::string>{});
        real_listing_ = false;
        ports_.insert(ports_.begin(), stop_ports.begin(), stop_ports.end());
        listing_fails_ = false;
    }
    if (port_events_) announce_port_change();
    // Any window or transfer still running is over at its next pass, and a window face still
    // waiting for images ends at the report that their arrival makes.
    clock.advance(std::chrono::milliseconds(400'000));
    if (face_ == FaceKind::Window) {
        install.add_image("engine-stop.bin", talvex::system::ModelNumber::VelkarDroneP5, {}, 64);
    }
    engine_.join();
}

}  // namespace updater_test
