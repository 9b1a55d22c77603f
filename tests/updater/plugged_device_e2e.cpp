// End to end through the machine's own port listing: run by `plug-harness run`, which gives the
// test a fake sysfs where it plugs velkar_devsim's pseudo-terminal in as a USB serial port.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "devsim_process.hpp"
#include "engine_harness.hpp"
#include "expectations.hpp"
#include "plug_harness.hpp"

namespace {

using namespace updater_test;
using namespace std::chrono_literals;

constexpr const char* port = "/dev/ttyUSB0";

class PluggedDevice : public testing::Test {
protected:
    void SetUp() override {
        if (!plug_harness::inside()) GTEST_SKIP() << "needs plug-harness run";
    }
};

TEST_F(PluggedDevice, UpdateConfirmedByTheSimulatedDevice) {
    EngineHarness engine;
    engine.use_real_port_listing();
    engine.install.add_image("p5.bin", talvex::system::ModelNumber::VelkarDroneP5,
                             {.build = 28, .minor = 3, .major = 21}, 4'096);
    DevsimProcess device((engine.install.firmware() / "p5.bin").string());
    ASSERT_FALSE(device.pty().empty());
    engine.start();
    ASSERT_TRUE(engine.wait_for_listings(2));
    ASSERT_TRUE(plug_harness::plug("ttyUSB0@1.3", device.pty()));
    ASSERT_TRUE(
        engine.wait_for([](const Events& e) { return ending_of(e, port).has_value(); }, 60s));
    std::string verdict;
    EXPECT_TRUE(device.passed(verdict)) << verdict;
    const auto events = engine.events();
    EXPECT_EQ(ending_of(events, port), updater::Ending::Completed);
    EXPECT_TRUE(std::holds_alternative<updater::Opening>(facts_of(events, port).at(0)));
    // What udev knows of the device, read by the engine thread as the port appeared.
    const auto opening = std::get<updater::Opening>(facts_of(events, port).at(0));
    EXPECT_EQ(opening.socket, "1.3");
    EXPECT_EQ(opening.usb_serial, "harness-ttyUSB0");
    const auto reads = engine.identity_reads();
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_TRUE(reads[0].on_engine_thread);
    const auto identified = std::ranges::find_if(events, [](const auto& event) {
        return std::holds_alternative<updater::Identified>(event.fact);
    });
    ASSERT_NE(identified, events.end());
    EXPECT_EQ(std::get<updater::Identified>(identified->fact).model,
              talvex::system::ModelNumber::VelkarDroneP5);
    EXPECT_TRUE(plug_harness::unplug("ttyUSB0"));
}

struct ComebackCase {
    const char* name;
    // The engine looks at the ports only when the test announces a change, as udev's events
    // would have it, and the device comes back before that look: the name is listed as before.
    bool within_one_look;
};

void PrintTo(const ComebackCase& c, std::ostream* out) { *out << c.name; }

class Comeback : public PluggedDevice, public testing::WithParamInterface<ComebackCase> {};

// Pulled out in mid-transfer and plugged in again on the same port name, or another device
// plugged in there: served from the start.
TEST_P(Comeback, UnplugInMidTransferThenPlugBackCompletes) {
    const bool within_one_look = GetParam().within_one_look;
    EngineHarness engine;
    engine.use_real_port_listing();
    if (within_one_look) engine.use_port_events();
    const auto look = [&] {
        if (within_one_look) engine.announce_port_change();
    };
    engine.install.add_image("p5.bin", talvex::system::ModelNumber::VelkarDroneP5,
                             {.build = 28, .minor = 3, .major = 21}, 4'096);
    const auto image = (engine.install.firmware() / "p5.bin").string();
    engine.start();
    // With events, the snapshot and the first look are all that come unasked.
    ASSERT_TRUE(within_one_look
                    ? engine.wait_for([&](const Events&) { return engine.listings() >= 2; })
                    : engine.wait_for_listings(2));
    {
        DevsimProcess pulled("--exit-after 40 " + image);
        ASSERT_TRUE(plug_harness::plug("ttyUSB0", pulled.pty()));
        look();
        std::string verdict;
        EXPECT_FALSE(pulled.passed(verdict)) << verdict;  // it left with half an image
    }
    // The line hung up when the device left: the service is over at once, not at the limit.
    ASSERT_TRUE(engine.wait_for([](const Events& e) { return ending_of(e, port).has_value(); }));
    EXPECT_EQ(ending_of(engine.events(), port), updater::Ending::Disconnected);
    ASSERT_TRUE(plug_harness::unplug("ttyUSB0"));
    if (!within_one_look) {
        ASSERT_TRUE(engine.wait_for_listings(2));
    }

    DevsimProcess again(image);
    ASSERT_TRUE(plug_harness::plug("ttyUSB0", again.pty()));
    look();
    ASSERT_TRUE(engine.wait_for(
        [](const Events& e) { return count_of<updater::Ended>(e, port) == 2; }, 60s));
    std::string verdict;
    EXPECT_TRUE(again.passed(verdict)) << verdict;
    const auto events = engine.events();
    EXPECT_EQ(count_of<updater::Identified>(events, port), 2u);
    EXPECT_EQ(std::get<updater::Ended>(facts_of(events, port).back()).ending,
              updater::Ending::Completed);
    EXPECT_TRUE(plug_harness::unplug("ttyUSB0"));
}

INSTANTIATE_TEST_SUITE_P(SamePortName, Comeback,
                         testing::Values(ComebackCase{"AfterALookWithoutIt", false},
                                         ComebackCase{"WithinOneLook", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A storm of plugs and pulls through the machine's own listing: each device is pulled once the
// engine has opened it, in the same moment as the next one is plugged in, and each is served.
TEST_F(PluggedDevice, EveryDeviceOfAStormIsServed) {
    EngineHarness engine;
    engine.use_real_port_listing();
    engine.install.add_image("p5.bin", talvex::system::ModelNumber::VelkarDroneP5, {}, 4'096);
    const auto image = (engine.install.firmware() / "p5.bin").string();
    engine.start();
    ASSERT_TRUE(engine.wait_for_listings(2));
    std::vector<std::unique_ptr<DevsimProcess>> devices;
    for (int i = 0; i < 6; ++i) {
        const std::string name = "ttyUSB" + std::to_string(i);
        devices.push_back(std::make_unique<DevsimProcess>("--time-limit 10000 " + image));
        ASSERT_TRUE(plug_harness::plug(name, devices.back()->pty()));
        if (i >= 1) {
            ASSERT_TRUE(plug_harness::unplug("ttyUSB" + std::to_string(i - 1)));
        }
        ASSERT_TRUE(engine.wait_for([&](const Events& e) {
            return has<updater::Connected>(e, "/dev/" + name);
        })) << name;
    }
    EXPECT_TRUE(plug_harness::unplug("ttyUSB5"));
}

}  // namespace
