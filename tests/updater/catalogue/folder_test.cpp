// The catalogue follows the firmware folder while the engine runs: images copied in, replaced or
// removed are what the next device gets, a copy still going on is never taken part-written, and
// an unchanged folder is not read again.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine_harness.hpp"
#include "expectations.hpp"
#include "flash_device.hpp"
#include "opened_files.hpp"
#include "slow_copy.hpp"

namespace {

using namespace updater_test;
using talvex::system::ModelNumber;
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

std::size_t folder_reads(const Events& events) {
    return static_cast<std::size_t>(std::ranges::count_if(events, [](const auto& event) {
        return std::holds_alternative<updater::CatalogueRead>(event.fact);
    }));
}

// The file names of the images the last read took.
std::vector<std::string> last_listing(const Events& events) {
    std::vector<std::string> names;
    if (const auto read = last_told<updater::CatalogueRead>(events)) {
        for (const auto& entry : read->images)
            names.push_back(fs::path(entry.file).filename().string());
    }
    return names;
}

std::optional<updater::ImageChosen> image_of(const Events& events, const std::string& port) {
    for (const auto& fact : facts_of(events, port)) {
        if (const auto* chosen = std::get_if<updater::ImageChosen>(&fact)) return *chosen;
    }
    return std::nullopt;
}

// The device is plugged in while the folder is empty, and the image arrives as a slow copy: the
// device gets the whole image once the copy has settled, never the part written so far.
TEST(FollowingTheFolder, ImageCopiedInLaterIsServedWholeToADeviceWaitingForIt) {
    EngineHarness engine;
    engine.start();
    ASSERT_TRUE(engine.wait_for(
        [](const Events& e) { return last_told<updater::FolderEmpty>(e).has_value(); }));
    engine.move_wall(-1s);  // the copy settles a second after its last write, as on the machine
    const auto image = image_bytes(old_version, 40'960);
    FlashDevice device(image, FlashPlan{});
    engine.set_ports({device.port()});
    const SlowCopy copy(engine.install.firmware() / "p5.bin", image);
    ASSERT_TRUE(engine.wait_for(
        [&](const Events& e) { return ending_of(e, device.port()).has_value(); }, 60s));
    const auto events = engine.events();
    EXPECT_EQ(ending_of(events, device.port()), updater::Ending::Completed);
    EXPECT_TRUE(device.holds_image());
    EXPECT_TRUE(every_update_belongs(image, device.updates()));
    // The folder was told empty, then holding images, before the device was served.
    const auto empty_again = std::ranges::find_if(events, [](const auto& event) {
        const auto* told = std::get_if<updater::FolderEmpty>(&event.fact);
        return told != nullptr && !told->empty;
    });
    const auto opening = std::ranges::find_if(events, [&](const auto& event) {
        return event.port == device.port() && std::holds_alternative<updater::Opening>(event.fact);
    });
    EXPECT_LT(empty_again, opening);
}

// An empty folder is told once, however long it stays empty, and an image copied in later is
// taken without a restart.
TEST(FollowingTheFolder, EmptyFolderIsToldOnceAndALaterImageIsPickedUp) {
    EngineHarness engine;
    engine.start();
    ASSERT_TRUE(engine.wait_for_listings(5));
    const auto told_empty = [](const Events& events) {
        return std::ranges::count_if(events, [](const auto& event) {
            return std::holds_alternative<updater::FolderEmpty>(event.fact);
        });
    };
    EXPECT_EQ(told_empty(engine.events()), 1);

    const auto image =
        engine.install.add_image("p5.bin", ModelNumber::VelkarDroneP5, old_version, 512);
    engine.advance(1s);  // it has settled
    FlashDevice device(image, FlashPlan{});
    engine.set_ports({device.port()});
    ASSERT_TRUE(
        engine.wait_for([&](const Events& e) { return ending_of(e, device.port()).has_value(); }));
    EXPECT_EQ(ending_of(engine.events(), device.port()), updater::Ending::Completed);
    EXPECT_TRUE(device.holds_image());
    EXPECT_EQ(last_told<updater::FolderEmpty>(engine.events())->empty, false);
}

TEST(FollowingTheFolder, ImageReplacedWhileWaitingIsTheOneTheNextDeviceGets) {
    EngineHarness engine;
    engine.install.add_image("p5.bin", ModelNumber::VelkarDroneP5, old_version, 4096);
    engine.start();
    ASSERT_TRUE(engine.wait_for_listings(2));
    const auto replacement =
        engine.install.add_image("p5.bin", ModelNumber::VelkarDroneP5, new_version, 8192);
    engine.advance(1s);  // the replacement has settled
    ASSERT_TRUE(engine.wait_for([](const Events& e) {
        const auto read = last_told<updater::CatalogueRead>(e);
        return read && !read->images.empty() && read->images[0].header->version == new_version;
    }));
    FlashDevice device(replacement, FlashPlan{});
    engine.set_ports({device.port()});
    ASSERT_TRUE(
        engine.wait_for([&](const Events& e) { return ending_of(e, device.port()).has_value(); }));
    const auto chosen = image_of(engine.events(), device.port());
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->version, new_version);
    EXPECT_TRUE(device.holds_image());
}

// The ports are noted before the folder is read: a device plugged in while the images load is
// served once they are loaded.
TEST(FollowingTheFolder, DevicePluggedInWhileTheCatalogueLoadsIsServed) {
    EngineHarness engine;
    const auto image =
        engine.install.add_image("p5.bin", ModelNumber::VelkarDroneP5, old_version, 4096);
    FlashDevice device(image, FlashPlan{});
    engine.start();
    ASSERT_TRUE(engine.wait_for_listings(1));  // the snapshot
    engine.set_ports({device.port()});
    ASSERT_TRUE(
        engine.wait_for([&](const Events& e) { return ending_of(e, device.port()).has_value(); }));
    EXPECT_EQ(ending_of(engine.events(), device.port()), updater::Ending::Completed);
    EXPECT_TRUE(device.holds_image());
}

// The folder is read at start, once for each change, never while nothing changes, and the last
// image going is told.
TEST(FollowingTheFolder, IsReadAgainOnlyWhenTheFolderChanges) {
    EngineHarness engine;
    engine.install.add_image("a.bin", ModelNumber::VelkarDroneP5, old_version, 4096);
    engine.start();
    ASSERT_TRUE(engine.wait_for_listings(4));  // three beats of the poll
    EXPECT_EQ(folder_reads(engine.events()), 1u);
    EXPECT_EQ(last_listing(engine.events()), std::vector<std::string>{"a.bin"});

    engine.install.add_image("b.bin", ModelNumber::VelkarDroneP6, old_version, 4096);
    engine.advance(1s);
    ASSERT_TRUE(engine.wait_for([](const Events& e) { return last_listing(e).size() == 2; }));
    // The write's last changes may come in after the read that already saw the whole file: they
    // are read once more, within a few beats, and from then on the folder stands still.
    ASSERT_TRUE(engine.wait_for_listings(4));
    const auto reads = folder_reads(engine.events());
    ASSERT_TRUE(engine.wait_for_listings(4));
    EXPECT_EQ(folder_reads(engine.events()), reads);

    fs::remove(engine.install.firmware() / "a.bin");
    fs::remove(engine.install.firmware() / "b.bin");
    ASSERT_TRUE(engine.wait_for([](const Events& e) {
        const auto empty = last_told<updater::FolderEmpty>(e);
        return empty && empty->empty;
    }));
    EXPECT_TRUE(last_listing(engine.events()).empty());
}

// A file not settled yet is read again at the moment it could have settled, on the engine's
// clock: the engine never sleeps on it.
TEST(FollowingTheFolder, AFileNotSettledIsTakenOnceItCouldHaveSettled) {
    EngineHarness engine;
    engine.start();
    ASSERT_TRUE(engine.wait_for([](const Events& e) { return folder_reads(e) == 1; }));
    engine.move_wall(-1s);  // files written from now on settle a second after their last change
    engine.install.add_image("p5.bin", ModelNumber::VelkarDroneP5, old_version, 4096);
    // Told as read, but not taken: it changed less than a second ago.
    ASSERT_TRUE(engine.wait_for([](const Events& e) { return folder_reads(e) >= 2; }));
    EXPECT_TRUE(last_listing(engine.events()).empty());
    engine.advance(1s);
    ASSERT_TRUE(engine.wait_for(
        [](const Events& e) { return last_listing(e) == std::vector<std::string>{"p5.bin"}; }));
}

// A copy going on makes the folder be read again every 100 ms: the images that did not change are
// not opened again meanwhile, and the copied one is taken once it has settled.
TEST(FollowingTheFolder, WhileAFileIsCopiedInTheUnchangedImagesAreNotReadAgain) {
    EngineHarness engine;
    engine.install.add_image("p6.bin", ModelNumber::VelkarDroneP6, old_version, 40'960);
    engine.start();
    ASSERT_TRUE(engine.wait_for([](const Events& e) { return folder_reads(e) == 1; }));
    OpenedFiles opened(engine.install.firmware());
    engine.move_wall(-1s);  // the copy settles a second after its last write, as on the machine
    {
        const SlowCopy copy(engine.install.firmware() / "p5.bin", image_bytes(new_version, 16'384));
        ASSERT_TRUE(engine.wait_for([](const Events& e) { return folder_reads(e) >= 3; }));
    }
    engine.advance(1s);  // the copy has settled
    ASSERT_TRUE(engine.wait_for([](const Events& e) {
        return std::ranges::is_permutation(last_listing(e),
                                           std::vector<std::string>{"p5.bin", "p6.bin"});
    }));
    EXPECT_FALSE(opened.take().contains("p6.bin"));
}

}  // namespace
