// The terminal program's cycle around an empty firmware folder, through the whole engine.
#include <gtest/gtest.h>

#include "engine_harness.hpp"
#include "flash_device.hpp"

namespace {

using namespace updater_test;
using talvex::system::ModelNumber;
using Texts = std::vector<std::string>;

constexpr talvex::system::Version image_version{.build = 28, .minor = 3, .major = 21};

// An empty folder: "No firmware files" once, a cycle at the poll pace, and an image copied in
// later is picked up without a restart.
TEST(TerminalCycle, EmptyFolderIsReportedOnceAndALaterImageIsPickedUp) {
    EngineHarness engine(FaceKind::Terminal);
    engine.start();
    ASSERT_TRUE(engine.wait_for([](const Record& r) { return r.run_results.size() >= 5; }));
    auto record = engine.record();
    EXPECT_EQ(record.status, Texts{"No firmware files"});
    EXPECT_EQ(std::count(record.run_results.begin(), record.run_results.end(), true), 0);

    const auto image =
        engine.install.add_image("p5.bin", ModelNumber::VelkarDroneP5, image_version, 512);
    ASSERT_TRUE(engine.wait_for_listings(3));  // the snapshot and polls of a cycle with the image
    FlashDevice device(image, FlashPlan{});
    engine.set_ports({device.port()});
    ASSERT_TRUE(engine.wait_for_status("Update Complete"));
    EXPECT_TRUE(device.holds_image());
    EXPECT_EQ(engine.record().status.at(0), "No firmware files");
}

}  // namespace
