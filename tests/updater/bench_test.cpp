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

// How the engine learns of plugs: hot-plug events, or its 100 ms poll where no event source runs.
enum class Watch { Events, Polling };

const char* watch_name(Watch watch) { return watch == Watch::Events ? "Events" : "Polling"; }

// An engine with one image of the P5.
struct Bench {
    explicit Bench(Watch watch = Watch::Events) : watch(watch) {
        image = engine.install.add_image("p5.bin", ModelNumber::VelkarDroneP5, image_version, 8192);
        if (watch == Watch::Events) engine.use_port_events();
        engine.start();
    }
    void plug(std::vector<std::string> ports) {
        // Time for the engine to take its snapshot and listen to hot-plug events.
        std::this_thread::sleep_for(350ms);
        set_ports(std::move(ports));
    }
    void set_ports(std::vector<std::string> ports) {
        engine.set_ports(std::move(ports));
        if (watch == Watch::Events) engine.announce_port_change();
    }

    Watch watch;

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

class TroubleOnTheBench : public testing::TestWithParam<std::tuple<Watch, TroubleCase>> {};

TEST_P(TroubleOnTheBench, LeavesTheOtherDeviceUnaffected) {
    const auto& c = std::get<1>(GetParam());
    Bench bench(std::get<0>(GetParam()));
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
        bench.set_ports({healthy.port()});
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
    testing::Combine(testing::Values(Watch::Events, Watch::Polling),
                     testing::Values(TroubleCase{"Silent", Trouble::Silent, "Update not completed",
                                                 false},
                                     TroubleCase{"HungUpMidTransfer", Trouble::HungUpMidTransfer,
                                                 "Device disconnected", false},
                                     TroubleCase{"LeftThePortListMidTransfer",
                                                 Trouble::LeftThePortListMidTransfer,
                                                 "Device disconnected", true})),
    [](const auto& info) {
        return std::string(watch_name(std::get<0>(info.param))) + "_" +
               std::get<1>(info.param).name;
    });

class Watching : public testing::TestWithParam<Watch> {};

// The terminal's cycle starts over once its update completes: a device plugged meanwhile must not
// be taken for one that was there before.
TEST_P(Watching, DevicePluggedDuringAnUpdateIsServedToo) {
    Bench bench(GetParam());
    FlashDevice first(bench.image, FlashPlan{});
    FlashDevice second(bench.image, FlashPlan{});
    bench.plug({first.port()});
    ASSERT_TRUE(bench.engine.wait_for([&](const Record& r) {
        return std::ranges::any_of(reports_of(r, first.port()), [](const PortReport& report) {
            return report.kind == PortReport::Kind::Progress;
        });
    }));
    bench.set_ports({first.port(), second.port()});
    ASSERT_TRUE(bench.engine.wait_for(
        [&](const Record& r) {
            return all_ended(r, {first.port(), second.port()});
        },
        60s));

    const auto record = bench.engine.record();
    for (const auto* device : {&first, &second}) {
        EXPECT_TRUE(device->holds_image()) << device->port();
        EXPECT_EQ(ending_of(record, device->port()),
                  PortReport::ended(device->port(), "Update Complete"));
    }
}

INSTANTIATE_TEST_SUITE_P(Bench, Watching, testing::Values(Watch::Events, Watch::Polling),
                         [](const auto& info) { return std::string(watch_name(info.param)); });

}  // namespace
