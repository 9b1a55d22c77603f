// The catalogue follows the firmware folder while the engine runs: images copied in, replaced or
// removed are what the next device gets, a copy still going on is never taken part-written, and
// an unchanged folder is not read again.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine_harness.hpp"
#include "expectations.hpp"
#include "flash_device.hpp"
#include "slow_copy.hpp"

namespace {

using namespace updater_test;
using talvex::system::ModelNumber;
using Texts = std::vector<std::string>;
using test_support::SlowCopy;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr talvex::system::Version old_version{.build = 28, .minor = 3, .major = 21};
constexpr talvex::system::Version new_version{.build = 1, .minor = 4, .major = 21};

// The bytes of an image, made in a folder of its own.
std::vector<std::uint8_t> image_bytes(talvex::system::Version version, std::size_t size) {
    const Install elsewhere;
    return elsewhere.add_image("p5.bin", ModelNumber::VelkarDroneP5, version, size);
}

std::size_t folder_reads(const Record& record) {
    return std::count_if(record.trace.begin(), record.trace.end(), [](const std::string& line) {
        return line.find(" is Exists : ") != std::string::npos;
    });
}

class FollowingTheFolder : public testing::TestWithParam<FaceKind> {
protected:
    FollowingTheFolder() : engine(GetParam()) {}
    bool terminal() const { return GetParam() == FaceKind::Terminal; }

    EngineHarness engine;
};

// The device is plugged in while the folder is empty, and the image arrives as a slow copy: the
// device gets the whole image once the copy has settled, never the part written so far.
TEST_P(FollowingTheFolder, ImageCopiedInLaterIsServedWholeToADeviceWaitingForIt) {
    engine.start();
    ASSERT_TRUE(engine.wait_for_status("No firmware files"));
    const auto image = image_bytes(old_version, 40'960);
    FlashDevice device(image, FlashPlan{});
    engine.set_ports({device.port()});
    const SlowCopy copy(engine.install.firmware() / "p5.bin", image);
    ASSERT_TRUE(engine.wait_for_status("Update Complete", 60s));
    EXPECT_TRUE(device.holds_image());
    EXPECT_TRUE(every_update_belongs(image, device.updates()));
    const auto status = engine.record().status;
    // Both faces drop "No firmware files" once there are images, before the device is served.
    EXPECT_EQ(Texts(status.begin(), status.begin() + 3),
              pick<Texts>(GetParam(), {"No firmware files", "", "Connect to : " + device.port()},
                          {"No firmware files", "", "Connect to " + device.port()}));
}

TEST_P(FollowingTheFolder, ImageReplacedWhileWaitingIsTheOneTheNextDeviceGets) {
    engine.install.add_image("p5.bin", ModelNumber::VelkarDroneP5, old_version, 4096);
    engine.start();
    ASSERT_TRUE(engine.wait_for_listings(3));  // loaded, and polling the ports
    const auto replacement =
        engine.install.add_image("p5.bin", ModelNumber::VelkarDroneP5, new_version, 8192);
    // A pass that began after the change has read the folder again before it lists the ports.
    ASSERT_TRUE(engine.wait_for_listings(2));
    FlashDevice device(replacement, FlashPlan{});
    engine.set_ports({device.port()});
    ASSERT_TRUE(engine.wait_for_status("Update Complete"));
    EXPECT_EQ(engine.record().version, Texts{"21.1.5 -> 21.4.1"});
    EXPECT_TRUE(device.holds_image());
}

// The ports are noted before the folder is read: a device plugged in while the images load (here
// while a freshly written image settles) is served once they are loaded.
TEST_P(FollowingTheFolder, DevicePluggedInWhileTheCatalogueLoadsIsServed) {
    const auto image =
        engine.install.add_image("p5.bin", ModelNumber::VelkarDroneP5, old_version, 4096);
    FlashDevice device(image, FlashPlan{});
    engine.start();
    ASSERT_TRUE(engine.wait_for_listings(1));  // the snapshot
    engine.set_ports({device.port()});
    // Whether the plug lands inside the window face's load depends on the scheduler, so it is not
    // asserted; either way the device must be served.
    ASSERT_TRUE(engine.wait_for_status("Update Complete"));
    EXPECT_TRUE(device.holds_image());
}

INSTANTIATE_TEST_SUITE_P(Faces, FollowingTheFolder,
                         testing::Values(FaceKind::Terminal, FaceKind::Window), face_name);

// The window program's console trace lists the folder at each read: none while nothing changes,
// one for each change, and the page tells when the last image has gone.
TEST(WindowCatalogue, IsReadAgainOnlyWhenTheFolderChanges) {
    EngineHarness engine(FaceKind::Window);
    engine.install.add_image("a.bin", ModelNumber::VelkarDroneP5, old_version, 4096);
    engine.start();
    ASSERT_TRUE(engine.wait_for_listings(20));  // two seconds of polls
    EXPECT_EQ(folder_reads(engine.record()), 1u);

    engine.install.add_image("b.bin", ModelNumber::VelkarDroneP6, old_version, 4096);
    ASSERT_TRUE(engine.wait_for([](const Record& r) {
        return std::any_of(r.trace.begin(), r.trace.end(), [](const std::string& line) {
            return line.ends_with("/firmware/b.bin\"");
        });
    }));
    ASSERT_TRUE(engine.wait_for_listings(20));
    const auto reads = folder_reads(engine.record());
    EXPECT_GE(reads, 2u);
    EXPECT_LE(reads, 3u);  // the write and the close may come one pass apart

    fs::remove(engine.install.firmware() / "a.bin");
    fs::remove(engine.install.firmware() / "b.bin");
    ASSERT_TRUE(engine.wait_for_status("No firmware files"));
    const auto record = engine.record();
    EXPECT_EQ(record.status, Texts{"No firmware files"});
    EXPECT_FALSE(record.trace.back().ends_with(".bin\""));
}

}  // namespace
