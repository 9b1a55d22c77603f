// With a hot-plug event source the idle engine sleeps until an event, then looks at the ports at
// once; it does not poll the list meanwhile.
#include <gtest/gtest.h>

#include "engine_harness.hpp"
#include "expectations.hpp"
#include "flash_device.hpp"

namespace {

using namespace updater_test;
using namespace std::chrono_literals;

class PortEvents : public testing::TestWithParam<FaceKind> {};

TEST_P(PortEvents, TheIdleEngineLooksAtThePortsOnlyWhenAnEventComes) {
    EngineHarness engine(GetParam());
    const auto image =
        engine.install.add_image("p5.bin", talvex::system::ModelNumber::VelkarDroneP5,
                                 {.build = 28, .minor = 3, .major = 21}, 512);
    engine.use_port_events();
    engine.start();
    std::this_thread::sleep_for(350ms);  // the 100 ms poll would have listed three times by now
    EXPECT_EQ(engine.listings(), 1u);    // the snapshot alone

    FlashDevice device(image, FlashPlan{});
    engine.set_ports({device.port()});
    engine.announce_port_change();
    ASSERT_TRUE(engine.wait_for_status("Update Complete"));
    EXPECT_TRUE(device.holds_image());
}

INSTANTIATE_TEST_SUITE_P(Faces, PortEvents, testing::Values(FaceKind::Terminal, FaceKind::Window),
                         face_name);

}  // namespace
