// A bench with a hub, on real lines: several devices plugged together are each served on their
// own, each port's facts running from its opening to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine_harness.hpp"
#include "flash_device.hpp"
#include "scripted_device.hpp"

namespace {

using namespace updater_test;
using namespace std::chrono_literals;
using talvex::system::ModelNumber;
using updater::Ending;

constexpr talvex::system::Version image_version{.build = 28, .minor = 3, .major = 21};

// How the engine learns of plugs: hot-plug events, or its 100 ms poll where no event source runs.
enum class Watch { Events, Polling };

const char* watch_name(Watch watch) { return watch == Watch::Events ? "Events" : "Polling"; }

// An engine with one image of the P5.
struct Bench {
    // The image is in the folder and the event source is chosen before start(), so the engine has
    // both from its first look.
    explicit Bench(Watch watch = Watch::Events) : watch(watch) {
        image = engine.install.add_image("p5.bin", ModelNumber::VelkarDroneP5, image_version, 8192);
        if (watch == Watch::Events) engine.use_port_events();
        engine.start();
    }
    // Meant for the first plug. A port already listed in the snapshot would count as present from
    // the start and would not be served. Later changes go straight to set_ports().
    void plug(std::vector<std::string> ports) {
        // The engine has taken its snapshot and listens to hot-plug events once it has looked.
        EXPECT_TRUE(engine.wait_for([this](const Events&) { return engine.listings() >= 2; }));
        set_ports(std::move(ports));
    }
    void set_ports(std::vector<std::string> ports) {
        // The list changes before the event is announced, so an engine that looks as soon as it is
        // told finds the new ports.
        engine.set_ports(std::move(ports));
        if (watch == Watch::Events) engine.announce_port_change();
    }

    Watch watch;

    EngineHarness engine;
    std::vector<std::uint8_t> image;
};

struct HubCase {
    const char* name;
    std::size_t devices;
};

class Hub : public testing::TestWithParam<HubCase> {};

TEST_P(Hub, EveryDevicePluggedTogetherGetsItsWholeImage) {
    Bench bench;
    // Held by pointer because a FlashDevice cannot move: it owns a mutex, and its line's callback
    // captures its address. Growing the vector moves only the pointers.
    std::vector<std::unique_ptr<FlashDevice>> devices;
    std::vector<std::string> ports;
    for (std::size_t i = 0; i < GetParam().devices; ++i) {
        devices.push_back(std::make_unique<FlashDevice>(bench.image, FlashPlan{}));
        ports.push_back(devices.back()->port());
    }
    // All ports appear in one change of the list, so the engine meets them together and not one
    // after another.
    bench.plug(ports);
    ASSERT_TRUE(bench.engine.wait_for([&](const Events& e) { return all_ended(e, ports); }, 60s));

    // One copy of the events, taken after every port has ended, serves all the checks below.
    const auto events = bench.engine.events();
    for (const auto& device : devices) {
        EXPECT_TRUE(device->holds_image()) << device->port();
        // The facts are checked port by port, since those of different devices may be interleaved
        // in the full record. Within one port, Opening has to be the first.
        const auto facts = facts_of(events, device->port());
        ASSERT_FALSE(facts.empty());
        EXPECT_TRUE(std::holds_alternative<updater::Opening>(facts.front()));
        EXPECT_EQ(ending_of(events, device->port()), Ending::Completed);
        const auto identified = std::ranges::find_if(facts, [](const updater::Fact& fact) {
            return std::holds_alternative<updater::Identified>(fact);
        });
        ASSERT_NE(identified, facts.end());
        EXPECT_EQ(std::get<updater::Identified>(*identified).model, ModelNumber::VelkarDroneP5);
        const auto chosen = std::ranges::find_if(facts, [](const updater::Fact& fact) {
            return std::holds_alternative<updater::ImageChosen>(fact);
        });
        ASSERT_NE(chosen, facts.end());
        EXPECT_EQ(std::get<updater::ImageChosen>(*chosen).version, image_version);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, Hub, testing::Values(HubCase{"Two", 2}, HubCase{"Four", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// One device in trouble next to one that is served as if it were alone.
enum class Trouble { Silent, HungUpMidTransfer, LeftThePortListMidTransfer };

struct TroubleCase {
    const char* name;
    Trouble trouble;
    Ending ending;
    bool gone;  // the port is told gone once its service has ended
};

class TroubleOnTheBench : public testing::TestWithParam<std::tuple<Watch, TroubleCase>> {};

TEST_P(TroubleOnTheBench, LeavesTheOtherDeviceUnaffected) {
    const auto& c = std::get<1>(GetParam());
    Bench bench(std::get<0>(GetParam()));
    FlashDevice healthy(bench.image, FlashPlan{});
    // Just one of these two is filled, depending on the trouble. Both outlive the branch that
    // builds them, so the line stays open until the test ends.
    std::optional<ScriptedDevice> silent;
    std::optional<FlashDevice> troubled;
    if (c.trouble == Trouble::Silent) {
        // Hears every frame and answers none, so its service has to give up by itself with
        // NoAnswer.
        silent.emplace([](const Heard&, ScriptedDevice&) {});
    } else if (c.trouble == Trouble::HungUpMidTransfer) {
        // Index 64 starts at byte 64 * 16 = 1024 of the 8192-byte image, so the device hangs up
        // with most of its blocks still to come.
        troubled.emplace(bench.image, FlashPlan{.unplug_at = 64});
    } else {
        // Stops asking once it has all blocks, so its service would otherwise go on resending.
        troubled.emplace(bench.image, FlashPlan{.completes = false});
    }
    const std::string port = silent ? silent->port() : troubled->port();
    bench.plug({healthy.port(), port});

    // The healthy device must finish first, while the troubled port is still listed or has failed
    // on its own. Only then is the third kind of trouble brought about.
    ASSERT_TRUE(bench.engine.wait_for(
        [&](const Events& e) { return ending_of(e, healthy.port()).has_value(); }, 60s));
    if (c.trouble == Trouble::LeftThePortListMidTransfer) {
        // The healthy port stays in the list: the call replaces the whole list, and a port left
        // out counts as pulled.
        bench.set_ports({healthy.port()});
    }
    ASSERT_TRUE(bench.engine.wait_for(
        [&](const Events& e) {
            // PortGone is told after the service has ended, so waiting for the endings alone could
            // copy the events too early and miss it.
            return all_ended(e, {healthy.port(), port}) &&
                   (!c.gone || has<updater::PortGone>(e, port));
        },
        60s));

    const auto events = bench.engine.events();
    EXPECT_TRUE(healthy.holds_image());
    EXPECT_EQ(ending_of(events, healthy.port()), Ending::Completed);
    EXPECT_EQ(ending_of(events, port), c.ending);
    // Checked both ways: a device that is silent or hangs up is still listed, so its port must not
    // be told gone.
    EXPECT_EQ(has<updater::PortGone>(events, port), c.gone);
}

// Two ways of watching times three troubles make six tests, with names such as Polling_Silent.
INSTANTIATE_TEST_SUITE_P(
    Cases, TroubleOnTheBench,
    testing::Combine(testing::Values(Watch::Events, Watch::Polling),
                     testing::Values(TroubleCase{"Silent", Trouble::Silent, Ending::NoAnswer,
                                                 false},
                                     TroubleCase{"HungUpMidTransfer", Trouble::HungUpMidTransfer,
                                                 Ending::Disconnected, false},
                                     TroubleCase{"LeftThePortListMidTransfer",
                                                 Trouble::LeftThePortListMidTransfer,
                                                 Ending::Disconnected, true})),
    [](const auto& info) {
        return std::string(watch_name(std::get<0>(info.param))) + "_" +
               std::get<1>(info.param).name;
    });

// Runs with hot-plug events and with polling, since a plug during an update has to be noticed
// either way.
class Watching : public testing::TestWithParam<Watch> {};

// A device plugged while another is updated is served beside it, not taken for one that was
// there before.
TEST_P(Watching, DevicePluggedDuringAnUpdateIsServedToo) {
    Bench bench(GetParam());
    FlashDevice first(bench.image, FlashPlan{});
    FlashDevice second(bench.image, FlashPlan{});
    bench.plug({first.port()});
    // An Asked fact shows that the first service is under way, so the second port is listed only
    // after that.
    ASSERT_TRUE(bench.engine.wait_for(
        [&](const Events& e) { return has<updater::Asked>(e, first.port()); }));
    // Names the first port again, because leaving it out would pull the device in the middle of
    // its update.
    bench.set_ports({first.port(), second.port()});
    ASSERT_TRUE(bench.engine.wait_for(
        [&](const Events& e) {
            return all_ended(e, {first.port(), second.port()});
        },
        60s));

    const auto events = bench.engine.events();
    // Both are checked: the newcomer must be served in full, and its arrival must not disturb the
    // update already running.
    for (const auto* device : {&first, &second}) {
        EXPECT_TRUE(device->holds_image()) << device->port();
        EXPECT_EQ(ending_of(events, device->port()), Ending::Completed);
    }
}

INSTANTIATE_TEST_SUITE_P(Bench, Watching, testing::Values(Watch::Events, Watch::Polling),
                         [](const auto& info) { return std::string(watch_name(info.param)); });

}  // namespace
