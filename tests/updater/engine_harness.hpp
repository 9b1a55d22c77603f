#pragma once
// Runs one engine, terminal or window face, on its own thread the way its program does, with a
// clock the test can move forward, a port list the test sets, a firmware folder of its own, and a
// record of every value on every output and on the console trace.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "fake_clock.hpp"
#include "talvex/system.hpp"
#include "talvex_sp/hotplug.hpp"
#include "updater/environment.hpp"
#include "updater/updater.hpp"

namespace updater_test {

enum class FaceKind { Terminal, Window };

inline const char* face_kind_name(FaceKind face) {
    return face == FaceKind::Terminal ? "Terminal" : "Window";
}

// Shows the face by name in test output.
inline void PrintTo(FaceKind face, std::ostream* out) { *out << face_kind_name(face); }

struct Record {
    std::vector<std::string> model, version, progress, status, trace;
    std::vector<bool> run_results;                 // terminal face: what each run returned
    std::vector<updater::ServiceRecord> services;  // the update record of each served device
    std::vector<updater::PortReport> devices;      // terminal face: the reports for the rows
};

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
    explicit EngineHarness(FaceKind face);
    ~EngineHarness();

    // Real monotonic time plus what the test adds, so long limits pass at once.
    talvex::testing_support::FakeClock clock =
        talvex::testing_support::FakeClock::ahead_of_steady_clock();
    Install install;

    void set_ports(std::vector<std::string> ports);
    // Lists the machine's ports (under the plug-in harness) instead of the ones the test sets.
    void use_real_port_listing();
    void fail_listing(bool fail);
    // Gives the engine a hot-plug event source, so that it looks at the ports only when told.
    void use_port_events();
    // Tells the engine, as udev would, that the ports have changed.
    void announce_port_change();
    void start();
    // Waits (bounded) until the record satisfies `done`; false when the time ran out.
    bool wait_for(const std::function<bool(const Record&)>& done,
                  std::chrono::seconds limit = std::chrono::seconds(20));
    bool wait_for_status(const std::string& text,
                         std::chrono::seconds limit = std::chrono::seconds(20));
    Record record();
    // How often the engine has listed the ports (its snapshot included).
    std::size_t listings();
    // Waits (bounded) until the engine has listed the ports `more` times from now.
    bool wait_for_listings(std::size_t more, std::chrono::seconds limit = std::chrono::seconds(20));
    // Ends the engine the way its program's end would: its reports are refused from now on.
    void stop();

private:
    updater::Environment environment();
    void drain();
    std::optional<std::vector<std::string>> list();

    FaceKind face_;
    std::mutex mutex_;
    std::vector<std::string> ports_;
    bool listing_fails_ = false;
    std::size_t listings_ = 0;
    bool real_listing_ = false;
    std::optional<talvex_sp::PortAnnouncer> port_events_;  // once the engine takes hot-plug events
    Record record_;
    std::atomic<bool> refusing_{false};
    std::atomic<bool> finished_{false};
    struct Channels;
    std::unique_ptr<Channels> channels_;
    std::thread engine_;
};

}  // namespace updater_test
