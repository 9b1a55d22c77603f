#pragma once
// Runs one engine on its own thread the way both programs do (start, then run until stop), with
// clocks the test can move forward, a port list the test sets, a firmware folder of its own, and
// every fact the engine pushes into its queue.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fake_clock.hpp"
#include "talvex/system.hpp"
#include "talvex_sp/hotplug.hpp"
#include "talvex_sp/port_list.hpp"
#include "talvex_sp/usb_identity.hpp"
#include "updater/environment.hpp"
#include "updater/event_queue.hpp"
#include "updater/updater.hpp"

namespace updater_test {

using Events = std::vector<updater::ServiceEvent>;

// A scratch folder holding the program path and its firmware folder.
class Install {
public:
    Install();
    ~Install();
    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path executable() const { return root_ / "velkar_updater"; }
    std::filesystem::path firmware() const { return root_ / "firmware"; }
    // Writes an image: its header, then filler bytes; gives the whole file.
    std::vector<std::uint8_t> add_image(const std::string& name, talvex::system::ModelNumber model,
                                        talvex::system::Version version, std::size_t size) const;

private:
    std::filesystem::path root_;
};

class EngineHarness {
public:
    using LinkMaker = std::function<std::unique_ptr<talvex_sp::Link>(const std::string& port,
                                                                     talvex_sp::CutSignal cut)>;

    EngineHarness();
    // Stops the engine and joins its thread.
    ~EngineHarness();

    // Real monotonic time plus what the test adds, so long limits pass at once.
    talvex::testing_support::FakeClock clock =
        talvex::testing_support::FakeClock::ahead_of_steady_clock();
    Install install;

    // Moves both the monotonic and the wall clock forward: a second on, every image written so far
    // has settled.
    void advance(talvex::clock::Nanos by);
    // Moves the wall clock alone: start() leaves it a second ahead, so that images the test writes
    // count as settled at once; a test of the settle rule moves it back.
    void move_wall(talvex::clock::Nanos by) { wall_added_->fetch_add(by.count()); }
    void set_ports(const std::vector<std::string>& ports);
    // Ports with their pluggings: one listed again under its name with another plugging is a
    // new device there.
    void set_listed_ports(std::vector<talvex_sp::ListedPort> ports);
    // Lists the machine's ports (under the plug-in harness) instead of the ones the test sets, and
    // asks udev for their USB identities.
    void use_real_port_listing();
    void fail_listing(bool fail);
    // Gives the engine a hot-plug event source, so that it looks at the ports only when told.
    void use_port_events();
    // Tells the engine, as udev would, that the ports have changed.
    void announce_port_change();
    // What udev knows of the device on `port` (nothing unless set); each read of it is noted.
    void set_usb_identity(const std::string& port, talvex_sp::UsbIdentity usb);
    struct IdentityRead {
        std::string port;
        bool on_engine_thread = false;
    };
    // Every read of a USB identity so far, in order.
    std::vector<IdentityRead> identity_reads();
    // Links made this way instead of a Drone on the port's path.
    void use_links(LinkMaker make);
    // Moves the clocks a second on, so the images written so far have settled, and starts the
    // engine; images written later settle a second after their last change, or once the test
    // moves the clocks on.
    void start();
    // Waits (bounded) until the facts taken so far satisfy `done`; false when the time ran out.
    bool wait_for(const std::function<bool(const Events&)>& done,
                  std::chrono::seconds limit = std::chrono::seconds(20));
    Events events();
    // How often the engine has listed the ports (its snapshot included).
    std::size_t listings();
    // Waits (bounded) until the engine has listed the ports `more` times from now.
    bool wait_for_listings(std::size_t more, std::chrono::seconds limit = std::chrono::seconds(20));
    // Stops the engine as its program does, and waits until run has returned.
    void stop();
    // True once run has returned.
    bool finished() const { return finished_; }
    // The engine's surroundings as this harness makes them, for an engine that runs elsewhere
    // (in the program shell) instead of by start().
    updater::Environment environment();

private:
    void take();
    std::optional<std::vector<talvex_sp::ListedPort>> list();
    talvex_sp::UsbIdentity read_usb_identity(const std::string& port);

    std::shared_ptr<std::atomic<std::int64_t>> wall_added_ =
        std::make_shared<std::atomic<std::int64_t>>(0);
    std::mutex mutex_;
    std::vector<talvex_sp::ListedPort> ports_;
    bool listing_fails_ = false;
    std::size_t listings_ = 0;
    std::map<std::string, talvex_sp::UsbIdentity> identities_;
    std::vector<IdentityRead> identity_reads_;
    std::thread::id engine_thread_;
    talvex_sp::PortLister real_listing_;                   // the machine's, as the programs list it
    std::optional<talvex_sp::PortAnnouncer> port_events_;  // once the engine takes hot-plug events
    LinkMaker make_link_;
    std::shared_ptr<updater::channel::Wakeup> pushed_;
    updater::EventQueue queue_;
    Events events_;
    std::unique_ptr<updater::Updater> engine_;
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

// --- reading the facts ---

// The facts of one port (or of the idle engine: ""), in the order they came.
std::vector<updater::Fact> facts_of(const Events& events, const std::string& port);

template <class F>
std::size_t count_of(const Events& events, const std::string& port) {
    std::size_t count = 0;
    for (const auto& event : events)
        count += event.port == port && std::holds_alternative<F>(event.fact) ? 1 : 0;
    return count;
}

template <class F>
bool has(const Events& events, const std::string& port) {
    return count_of<F>(events, port) > 0;
}

// How the port's first service ended, once it has.
std::optional<updater::Ending> ending_of(const Events& events, const std::string& port);
bool all_ended(const Events& events, const std::vector<std::string>& ports);

// The last fact of a kind the idle engine told (CatalogueRead, FolderEmpty, ...).
template <class F>
std::optional<F> last_told(const Events& events) {
    std::optional<F> last;
    for (const auto& event : events) {
        if (const auto* fact = std::get_if<F>(&event.fact)) last = *fact;
    }
    return last;
}

}  // namespace updater_test
