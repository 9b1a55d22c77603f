// End to end through the machine's own port listing: run by `plug-harness run`, which gives the
// test a fake sysfs where it plugs velkar_devsim's pseudo-terminal in as a USB serial port.
#include <gtest/gtest.h>

#include "devsim_process.hpp"
#include "engine_harness.hpp"
#include "expectations.hpp"
#include "plug_harness.hpp"

namespace {

using namespace updater_test;
using namespace std::chrono_literals;

class PluggedDevice : public testing::TestWithParam<FaceKind> {
protected:
    void SetUp() override {
        if (!plug_harness::inside()) GTEST_SKIP() << "needs plug-harness run";
    }
};

TEST_P(PluggedDevice, UpdateConfirmedByTheSimulatedDevice) {
    EngineHarness engine(GetParam());
    engine.use_real_port_listing();
    engine.install.add_image("p5.bin", talvex::system::ModelNumber::VelkarDroneP5,
                             {.build = 28, .minor = 3, .major = 21}, 4'096);
    DevsimProcess device((engine.install.firmware() / "p5.bin").string());
    ASSERT_FALSE(device.pty().empty());
    engine.start();
    ASSERT_TRUE(engine.wait_for_listings(2));
    ASSERT_TRUE(plug_harness::plug("ttyUSB0", device.pty()));
    ASSERT_TRUE(engine.wait_for_status("Update Complete", 60s));
    std::string verdict;
    EXPECT_TRUE(device.passed(verdict)) << verdict;
    const auto record = engine.record();
    EXPECT_EQ(record.model, std::vector<std::string>{"VelkarDroneP5"});
    EXPECT_EQ(record.version, std::vector<std::string>{"21.1.1 -> 21.3.28"});
    EXPECT_EQ(record.status.at(0), pick<std::string>(GetParam(), "Connect to : /dev/ttyUSB0",
                                                     "Connect to /dev/ttyUSB0"));
    EXPECT_TRUE(plug_harness::unplug("ttyUSB0"));
}

// Pulled out in mid-transfer and plugged in again on the same port name: served from the start.
TEST_P(PluggedDevice, UnplugInMidTransferThenReplugCompletes) {
    EngineHarness engine(GetParam());
    engine.use_real_port_listing();
    engine.install.add_image("p5.bin", talvex::system::ModelNumber::VelkarDroneP5,
                             {.build = 28, .minor = 3, .major = 21}, 4'096);
    const auto image = (engine.install.firmware() / "p5.bin").string();
    engine.start();
    ASSERT_TRUE(engine.wait_for_listings(2));
    {
        DevsimProcess pulled("--exit-after 40 " + image);
        ASSERT_TRUE(plug_harness::plug("ttyUSB0", pulled.pty()));
        std::string verdict;
        EXPECT_FALSE(pulled.passed(verdict)) << verdict;  // it left with half an image
    }
    // The line hung up when the device left: the service is over at once, not at the limit.
    ASSERT_TRUE(engine.wait_for([](const Record& r) {
        return contains(r.status, "Device disconnected") ||
               contains(r.trace, "Device disconnected");
    }));
    ASSERT_TRUE(plug_harness::unplug("ttyUSB0"));
    ASSERT_TRUE(engine.wait_for_listings(2));

    DevsimProcess again(image);
    ASSERT_TRUE(plug_harness::plug("ttyUSB0", again.pty()));
    ASSERT_TRUE(engine.wait_for_status("Update Complete", 60s));
    std::string verdict;
    EXPECT_TRUE(again.passed(verdict)) << verdict;
    EXPECT_EQ(engine.record().model, (std::vector<std::string>{"VelkarDroneP5", "VelkarDroneP5"}));
    EXPECT_TRUE(plug_harness::unplug("ttyUSB0"));
}

INSTANTIATE_TEST_SUITE_P(Faces, PluggedDevice,
                         testing::Values(FaceKind::Terminal, FaceKind::Window), face_name);

}  // namespace
