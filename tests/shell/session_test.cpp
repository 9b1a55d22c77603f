// The program shell: what is off comes as the first facts, stop() returns only once every cut
// device's record line is in the record file, and the metrics file follows the bench.

#include "shell/session.hpp"

#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine_harness.hpp"
#include "held_links.hpp"

namespace shell {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Events = std::vector<updater::ServiceEvent>;

std::vector<std::string> lines_of(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class ShellSession : public ::testing::Test {
protected:
    void SetUp() override {
        engine_.install.add_image("p5.bin", talvex::system::ModelNumber::VelkarDroneP5, {}, 256);
        engine_.use_links([this](const std::string& port, talvex_sp::CutSignal cut) {
            return links_.open(port, cut);
        });
        // The image has settled by the time the engine reads the folder.
        engine_.advance(1s);
    }

    std::unique_ptr<Session> open(std::optional<std::string> log_file,
                                  std::optional<std::string> metrics_file = std::nullopt) {
        shell::Setup setup;
        setup.program = "velkar_updater_cli";
        setup.options.firmware_folder = engine_.install.firmware().string();
        setup.options.log_file = std::move(log_file);
        setup.options.metrics_file = std::move(metrics_file);
        setup.environment = engine_.environment();
        auto session = Session::open(std::move(setup));
        EXPECT_TRUE(session.ok()) << session.error();
        return session ? std::move(*session) : nullptr;
    }

    // Takes the news as a face does, until `done` (bounded: the machine may be loaded).
    bool take_until(Session& session, const std::function<bool(const Events&)>& done) {
        const auto limit = std::chrono::steady_clock::now() + 20s;
        while (!done(seen_)) {
            if (std::chrono::steady_clock::now() > limit) return false;
            pollfd news{session.news().fd(), POLLIN, 0};
            ::poll(&news, 1, 100);
            session.news().take();
            session.take(view_);
        }
        return true;
    }

    template <class Fact>
    static bool told(const Events& events, const std::string& port = "") {
        return std::ranges::any_of(events, [&](const updater::ServiceEvent& event) {
            return event.port == port && std::holds_alternative<Fact>(event.fact);
        });
    }

    updater_test::EngineHarness engine_;
    updater_test::HeldLinks links_;
    Events seen_;
    const View view_ = [this](const updater::ServiceEvent& event) { seen_.push_back(event); };
};

// A record that cannot be kept is said before anything the engine tells.
TEST_F(ShellSession, RecordsOffAtTheStartIsTheFirstFact) {
    auto session = open("/proc/velkar/updates.jsonl");
    ASSERT_TRUE(session);
    ASSERT_TRUE(session->take(view_));
    ASSERT_FALSE(seen_.empty());
    const auto* off = std::get_if<updater::RecordsOff>(&seen_.front().fact);
    ASSERT_NE(off, nullptr);
    EXPECT_NE(off->why.find("/proc/velkar"), std::string::npos) << off->why;
}

// The engine thread runs start, then run; stop cuts the devices in service and returns once
// each one's line is in the record, and the face got their last facts.
TEST_F(ShellSession, StopReturnsWithEveryCutDeviceRecorded) {
    const fs::path record = engine_.install.root() / "updates.jsonl";
    auto session = open(record.string());
    ASSERT_TRUE(session);
    ASSERT_TRUE(session->start());
    // Ports listed when the folder is read are never served: plug after it.
    ASSERT_TRUE(
        take_until(*session, [](const Events& e) { return told<updater::CatalogueRead>(e); }));
    const std::vector<std::string> ports{"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyUSB2"};
    engine_.set_ports(ports);
    ASSERT_TRUE(take_until(*session, [&](const Events& e) {
        return std::ranges::all_of(ports,
                                   [&](const auto& p) { return told<updater::Opening>(e, p); });
    }));
    session->stop(view_);
    const auto lines = lines_of(record);
    ASSERT_EQ(lines.size(), ports.size());
    for (const auto& port : ports) {
        EXPECT_TRUE(told<updater::Ended>(seen_, port)) << port;
        EXPECT_EQ(std::ranges::count_if(lines,
                                        [&](const std::string& line) {
                                            return line.find("\"port\":\"" + port + "\"") !=
                                                   std::string::npos;
                                        }),
                  1)
            << port;
    }
    // A second stop finds nothing left to do.
    session->stop(view_);
    EXPECT_EQ(lines_of(record).size(), ports.size());
}

// Whether the metrics file holds `line` now.
bool file_holds(const fs::path& file, const std::string& line) {
    const auto lines = lines_of(file);
    return std::ranges::find(lines, line) != lines.end();
}

// The writer keeps the metrics file in step with the bench with no batch coming: the devices
// taken into service show within the pace, and the ends that stop brought show once it returns.
TEST_F(ShellSession, MetricsFileFollowsTheBench) {
    const fs::path metrics = engine_.install.root() / "velkar_updater.prom";
    auto session = open((engine_.install.root() / "updates.jsonl").string(), metrics.string());
    ASSERT_TRUE(session);
    ASSERT_TRUE(session->start());
    ASSERT_TRUE(
        take_until(*session, [](const Events& e) { return told<updater::CatalogueRead>(e); }));
    const std::vector<std::string> ports{"/dev/ttyUSB0", "/dev/ttyUSB1"};
    engine_.set_ports(ports);
    // Held links keep both devices in service: the file shows them with no further fact.
    ASSERT_TRUE(take_until(*session, [&](const Events&) {
        return file_holds(metrics, "velkar_updater_devices_in_service 2");
    }));
    session->stop(view_);
    EXPECT_TRUE(file_holds(metrics, "velkar_updater_devices_in_service 0"));
    EXPECT_TRUE(file_holds(metrics, R"(velkar_updater_services_ended_total{ending="stopped",)"
                                    R"(model="",socket=""} 2)"));
}

}  // namespace
}  // namespace shell
