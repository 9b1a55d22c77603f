// A bench with a hub: several devices plugged together are each served on their own, and the
// rows of the terminal face follow each port from its first report to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine_harness.hpp"
#include "flash_device.hpp"
#include "scripted_device.hpp"

namespace {

using namespace updater_test;
using namespace std::chrono_literals;
using talvex::system::ModelNumber;
using updater::PortReport;

constexpr talvex::system::Version image_version{.build = 28, .minor = 3, .major = 21};

// The reports of one port, in the order they came.
std::vector<PortReport> reports_of(const Record& record, const std::string& port) {
    std::vector<PortReport> found;
    for (const auto& report : record.devices) {
        if (report.port == port) found.push_back(report);
    }
    return found;
}

std::optional<PortReport> ending_of(const Record& record, const std::string& port) {
    for (const auto& report : reports_of(record, port)) {
        if (report.kind == PortReport::Kind::Ended) return report;
    }
    return std::nullopt;
}

bool all_ended(const Record& record, const std::vector<std::string>& ports) {
    return std::ranges::all_of(
        ports, [&](const auto& port) { return ending_of(record, port).has_value(); });
}

// An engine taking hot-plug events, with one image of the P5.
struct Bench {
    Bench() {
        image = engine.install.add_image("p5.bin", ModelNumber::VelkarDroneP5, image_version, 8192);
        engine.use_port_events();
        engine.start();
    }
    void plug(std::vector<std::string> ports) {
        // Time for the engine to take its snapshot and listen to hot-plug events.
        std::this_thread::sleep_for(350ms);
        engine.set_ports(std::move(ports));
        engine.announce_port_change();
    }

    EngineHarness engine{FaceKind::Terminal};
    std::vector<std::uint8_t> image;
};

struct HubCase {
    const char* name;
    std::size_t devices;
};

class Hub : public testing::TestWithParam<HubCase> {};

TEST_P(Hub, EveryDevicePluggedTogetherGetsItsWholeImage) {
    Bench bench;
    std::vector<std::unique_ptr<FlashDevice>> devices;
    std::vector<std::string> ports;
    for (std::size_t i = 0; i < GetParam().devices; ++i) {
        devices.push_back(std::make_unique<FlashDevice>(bench.image, FlashPlan{}));
        ports.push_back(devices.back()->port());
    }
    bench.plug(ports);
    // The cycle's result follows the last row's ending, so wait for both.
    ASSERT_TRUE(bench.engine.wait_for(
        [&](const Record& r) { return all_ended(r, ports) && !r.run_results.empty(); }, 60s));

    const auto record = bench.engine.record();
    for (const auto& device : devices) {
        EXPECT_TRUE(device->holds_image()) << device->port();
        const auto reports = reports_of(record, device->port());
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.front(),
                  PortReport::status(device->port(), "Connect to : " + device->port()));
        EXPECT_EQ(ending_of(record, device->port()),
                  PortReport::ended(device->port(), "Update Complete"));
        EXPECT_NE(std::ranges::find(reports, PortReport::model(device->port(), "VelkarDroneP5")),
                  reports.end());
        EXPECT_NE(
            std::ranges::find(reports, PortReport::versions(device->port(), "21.1.5 -> 21.3.28")),
            reports.end());
    }
    EXPECT_EQ(record.run_results, std::vector<bool>{true});  // the cycle ends with the last
}

INSTANTIATE_TEST_SUITE_P(Devices, Hub, testing::Values(HubCase{"Two", 2}, HubCase{"Four", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// One device in trouble next to one that is served as if it were alone.
enum class Trouble { Silent, HungUpMidTransfer, LeftThePortListMidTransfer };

struct TroubleCase {
    const char* name;
    Trouble trouble;
    const char* ending;
    bool gone;  // the row is removed once the service has ended
};

class TroubleOnTheBench : public testing::TestWithParam<TroubleCase> {};

TEST_P(TroubleOnTheBench, LeavesTheOtherDeviceUnaffected) {
    const auto& c = GetParam();
    Bench bench;
    FlashDevice healthy(bench.image, FlashPlan{});
    std::optional<ScriptedDevice> silent;
    std::optional<FlashDevice> troubled;
    if (c.trouble == Trouble::Silent) {
        silent.emplace([](const Heard&, ScriptedDevice&) {});
    } else if (c.trouble == Trouble::HungUpMidTransfer) {
        troubled.emplace(bench.image, FlashPlan{.unplug_at = 64});
    } else {
        // Stops asking once it has all blocks, so its service would otherwise go on resending.
        troubled.emplace(bench.image, FlashPlan{.completes = false});
    }
    const std::string port = silent ? silent->port() : troubled->port();
    bench.plug({healthy.port(), port});

    ASSERT_TRUE(bench.engine.wait_for(
        [&](const Record& r) { return ending_of(r, healthy.port()).has_value(); }, 60s));
    if (c.trouble == Trouble::LeftThePortListMidTransfer) {
        bench.engine.set_ports({healthy.port()});
        bench.engine.announce_port_change();
    }
    ASSERT_TRUE(bench.engine.wait_for(
        [&](const Record& r) {
            return all_ended(r, {healthy.port(), port});
        },
        60s));
    if (c.gone) {
        ASSERT_TRUE(bench.engine.wait_for(
            [&](const Record& r) { return reports_of(r, port).back() == PortReport::gone(port); }));
    }

    const auto record = bench.engine.record();
    EXPECT_TRUE(healthy.holds_image());
    EXPECT_EQ(ending_of(record, healthy.port()),
              PortReport::ended(healthy.port(), "Update Complete"));
    EXPECT_EQ(ending_of(record, port), PortReport::ended(port, c.ending));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TroubleOnTheBench,
    testing::Values(TroubleCase{"Silent", Trouble::Silent, "Update not completed", false},
                    TroubleCase{"HungUpMidTransfer", Trouble::HungUpMidTransfer,
                                "Device disconnected", false},
                    TroubleCase{"LeftThePortListMidTransfer", Trouble::LeftThePortListMidTransfer,
                                "Device disconnected", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
