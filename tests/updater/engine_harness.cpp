/*
 * Runs an updater on a background thread against surroundings the test controls, and gathers the
 * facts it pushes. The setters fill in ports, identities and link makers, environment() wraps them
 * in callbacks, and start() hands these to the engine. Facts travel through the queue into events_
 * whenever the test's thread calls take(), mostly by way of wait_for(). The mutex guards the port
 * list, identities and counters that both threads touch, while events_ belongs to the test's
 * thread alone.
 */
#include "engine_harness.hpp"

#include <stdlib.h>

#include <algorithm>
#include <fstream>

#include "talvex_sp/drone.hpp"

namespace updater_test {
namespace fs = std::filesystem;

Install::Install() {
    // mkdtemp writes the final name over the X's in place, so the pattern has to be a writable
    // string.
    std::string pattern = (fs::temp_directory_path() / "engine-test-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    fs::create_directory(firmware());
}

Install::~Install() {
    // The overload with an error code does not throw on a file system error, which would end the
    // program from a destructor.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

std::vector<std::uint8_t> Install::add_image(const std::string& name,
                                             talvex::system::ModelNumber model,
                                             talvex::system::Version version,
                                             std::size_t size) const {
    std::vector<std::uint8_t> bytes;
    // Writes the low byte first: a size of 40,960 (0xA000) in four bytes becomes 00 A0 00 00. The
    // fields below add up to a 16-byte header.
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
    // The i / 256 term shifts the pattern from one 256-byte stretch to the next, so a block taken
    // from the wrong place shows: offset 16 holds 51, offset 272 holds 58.
    for (std::size_t i = bytes.size(); i < size; ++i) {
        bytes.push_back(static_cast<std::uint8_t>((i * 131 + i / 256 * 7 + 3) & 0xFF));
    }
    // Matters for sizes under 16, where it cuts the header short so that the file still has
    // exactly `size` bytes.
    bytes.resize(size);
    std::ofstream(firmware() / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

EngineHarness::EngineHarness()
    : pushed_(updater::channel::Wakeup::create().value()), queue_(pushed_) {}

// The thread uses the members, so it must be joined before they are destroyed.
EngineHarness::~EngineHarness() { stop(); }

void EngineHarness::advance(talvex::clock::Nanos by) {
    wall_added_->fetch_add(by.count());
    clock.advance(by);
}

void EngineHarness::set_ports(const std::vector<std::string>& ports) {
    std::vector<talvex_sp::ListedPort> listed;
    for (const auto& port : ports) listed.push_back({.path = port});
    set_listed_ports(std::move(listed));
}

void EngineHarness::set_listed_ports(std::vector<talvex_sp::ListedPort> ports) {
    std::lock_guard lock(mutex_);
    ports_ = std::move(ports);
}

void EngineHarness::fail_listing(bool fail) {
    std::lock_guard lock(mutex_);
    listing_fails_ = fail;
}

// Call this before start(): the engine's callback reads port_events_ without taking the mutex.
void EngineHarness::use_port_events() {
    port_events_.emplace(talvex_sp::PortAnnouncer::create().value());
}

// Needs use_port_events() first, as there is no announcer to call until then.
void EngineHarness::announce_port_change() { port_events_->announce(); }

void EngineHarness::use_real_port_listing() {
    std::lock_guard lock(mutex_);
    real_listing_ = talvex_sp::watched_port_lister();
}

// environment() copies the maker, so one set after start() does not reach the running engine.
void EngineHarness::use_links(LinkMaker make) { make_link_ = std::move(make); }

void EngineHarness::set_usb_identity(const std::string& port, talvex_sp::UsbIdentity usb) {
    std::lock_guard lock(mutex_);
    identities_[port] = std::move(usb);
}

std::vector<EngineHarness::IdentityRead> EngineHarness::identity_reads() {
    std::lock_guard lock(mutex_);
    return identity_reads_;
}

talvex_sp::UsbIdentity EngineHarness::read_usb_identity(const std::string& port) {
    std::lock_guard lock(mutex_);
    identity_reads_.push_back({port, std::this_thread::get_id() == engine_thread_});
    // With the real listing in use, identities set by the test are ignored.
    if (real_listing_) return talvex_sp::find_usb_identity(port);
    return identities_[port];
}

std::optional<std::vector<talvex_sp::ListedPort>> EngineHarness::list() {
    std::lock_guard lock(mutex_);
    // Counted before the outcome is known, so failed listings also satisfy wait_for_listings().
    ++listings_;
    if (real_listing_) return real_listing_();
    if (listing_fails_) return std::nullopt;
    return ports_;
}

updater::Environment EngineHarness::environment() {
    auto environment = updater::Environment::real();
    environment.monotonic = clock.source();
    // Shares ownership of the offset instead of holding the harness, so that later moves of the
    // wall clock still show through copies of this function.
    environment.wall = [added = wall_added_] {
        return talvex::clock::wall_now() + talvex::clock::Nanos(added->load());
    };
    environment.list_ports = [this] { return list(); };
    environment.usb_identity = [this](const std::string& port) { return read_usb_identity(port); };
    environment.open_link = make_link_;
    if (!environment.open_link) {
        environment.open_link = [source = clock.source(), wall = environment.wall](
                                    const std::string& port,
                                    talvex_sp::CutSignal cut) -> std::unique_ptr<talvex_sp::Link> {
            return std::make_unique<talvex_sp::Drone>(port, source, wall, cut);
        };
    }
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
    return environment;
}

void EngineHarness::start() {
    advance(std::chrono::seconds(1));
    engine_ = std::make_unique<updater::Updater>(environment());
    thread_ = std::thread([this] {
        {
            // Noted before the engine starts, so that its first identity read is already matched
            // to the right thread.
            std::lock_guard lock(mutex_);
            engine_thread_ = std::this_thread::get_id();
        }
        engine_->start(queue_);
        engine_->run(queue_);
        // Set before the notify, so a waiter woken by it finds finished() true.
        finished_ = true;
        pushed_->notify();
    });
}

void EngineHarness::take() {
    for (auto& event : queue_.take_all()) events_.push_back(std::move(event));
}

bool EngineHarness::wait_for(const std::function<bool(const Events&)>& done,
                             std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // The condition is checked before the deadline, so facts already queued count even with a
        // limit of zero. It sees the facts gathered since the harness was made, not just the new
        // ones.
        take();
        if (done(events_)) return true;
        // The time left is cut to whole milliseconds: with 0.4 ms to go the wait is 0 and the loop
        // turns again until the deadline is reached.
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        // Woken by the next push; the bound lets conditions on the port listings be seen too.
        pushed_->wait(
            std::min(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now),
                     std::chrono::milliseconds(5)));
    }
}

Events EngineHarness::events() {
    take();
    return events_;
}

std::size_t EngineHarness::listings() {
    std::lock_guard lock(mutex_);
    return listings_;
}

bool EngineHarness::wait_for_listings(std::size_t more, std::chrono::seconds limit) {
    // A fixed target: with 4 listings so far and 2 more wanted, it waits for 6.
    const std::size_t target = listings() + more;
    return wait_for([this, target](const Events&) { return listings() >= target; }, limit);
}

void EngineHarness::stop() {
    // Makes a second call harmless, such as the destructor's after a test has stopped the engine
    // itself, and covers an engine that was never started.
    if (!thread_.joinable()) return;
    engine_->stop();
    thread_.join();
    // Fetches the facts pushed between the last take and the end of run.
    take();
}

std::vector<updater::Fact> facts_of(const Events& events, const std::string& port) {
    std::vector<updater::Fact> facts;
    for (const auto& event : events) {
        if (event.port == port) facts.push_back(event.fact);
    }
    return facts;
}

std::optional<updater::Ending> ending_of(const Events& events, const std::string& port) {
    for (const auto& event : events) {
        const auto* ended = std::get_if<updater::Ended>(&event.fact);
        if (ended && event.port == port) return ended->ending;
    }
    return std::nullopt;
}

bool all_ended(const Events& events, const std::vector<std::string>& ports) {
    // An empty list of ports counts as all ended.
    return std::ranges::all_of(
        ports, [&](const auto& port) { return ending_of(events, port).has_value(); });
}

}  // namespace updater_test
