// The firmware folder watch on a real folder, with the engine's moments given by the test.

#include "catalogue/folder_watch.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using talvex::clock::Nanos;

constexpr Nanos start{1'000'000'000'000};

class FolderWatch : public testing::Test {
protected:
    FolderWatch() {
        std::string pattern = (fs::temp_directory_path() / "folder-watch-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        fs::create_directory(folder());
    }
    ~FolderWatch() override {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    fs::path folder() const { return root_ / "firmware"; }
    void write(const std::string& name) const { std::ofstream(folder() / name) << "image bytes"; }

    fs::path root_;
};

TEST_F(FolderWatch, IsDueOnceForEachChangeAndNeverForItsOwnReads) {
    updater::FolderWatch watch(folder().string(), start);
    EXPECT_FALSE(watch.due(start));
    write("a.bin");
    EXPECT_TRUE(watch.due(start + 100ms));
    EXPECT_FALSE(watch.due(start + 200ms));
    std::ifstream(folder() / "a.bin").get();  // the catalogue reading it
    EXPECT_FALSE(watch.due(start + 300ms));
    fs::rename(folder() / "a.bin", folder() / "b.bin");
    EXPECT_TRUE(watch.due(start + 400ms));
    fs::remove(folder() / "b.bin");
    EXPECT_TRUE(watch.due(start + 500ms));
    EXPECT_EQ(watch.look_again_at(), std::nullopt);  // nothing to look at until the next change
}

// A copy writes many times a second: the changes within 100 ms of a read wait for that moment.
TEST_F(FolderWatch, ChangesSoonAfterAReadAreReadTogetherAHundredMillisecondsOn) {
    updater::FolderWatch watch(folder().string(), start);
    write("a.bin");
    EXPECT_TRUE(watch.due(start));
    write("b.bin");
    EXPECT_FALSE(watch.due(start + 10ms));
    EXPECT_EQ(watch.look_again_at(), start + 100ms);
    write("c.bin");
    EXPECT_FALSE(watch.due(start + 99ms));
    EXPECT_TRUE(watch.due(start + 100ms));
    EXPECT_FALSE(watch.due(start + 300ms));
}

// A poll loop waits on the descriptor: it becomes readable on a change, and is drained by due().
TEST_F(FolderWatch, DescriptorIsReadableOnAChangeUntilDrained) {
    updater::FolderWatch watch(folder().string(), start);
    pollfd entry{watch.fd(), POLLIN, 0};
    EXPECT_EQ(::poll(&entry, 1, 0), 0);
    write("a.bin");
    EXPECT_EQ(::poll(&entry, 1, 1000), 1);
    EXPECT_TRUE(watch.due(start));
    EXPECT_EQ(::poll(&entry, 1, 0), 0);
}

TEST_F(FolderWatch, IsDueAtTheCataloguesMomentForFilesNotSettledYet) {
    updater::FolderWatch watch(folder().string(), start);
    watch.set_look_again_at(start + 300ms);
    EXPECT_EQ(watch.look_again_at(), start + 300ms);
    EXPECT_FALSE(watch.due(start + 299ms));
    EXPECT_TRUE(watch.due(start + 300ms));
    EXPECT_FALSE(watch.due(start + 301ms));
    EXPECT_EQ(watch.look_again_at(), std::nullopt);
}

// A folder that is missing at the start, or removed later, is watched again once it is back:
// tried every second, without reading the folder while it is not there.
TEST_F(FolderWatch, FolderMadeLaterOrMadeAgainIsWatchedOnceItIsThere) {
    fs::remove(folder());
    updater::FolderWatch watch(folder().string(), start);
    EXPECT_EQ(watch.look_again_at(), start + 1s);
    EXPECT_FALSE(watch.due(start + 1s));  // still missing
    fs::create_directory(folder());
    EXPECT_FALSE(watch.due(start + 1500ms));  // not tried again before its moment
    EXPECT_TRUE(watch.due(start + 2s));
    EXPECT_EQ(watch.look_again_at(), std::nullopt);
    write("a.bin");
    EXPECT_TRUE(watch.due(start + 2100ms));

    fs::remove_all(folder());
    EXPECT_TRUE(watch.due(start + 3s));  // read once more, and found gone
    EXPECT_FALSE(watch.due(start + 4s));
    fs::create_directory(folder());
    EXPECT_TRUE(watch.due(start + 5s));
}

// A folder moved away is no longer the firmware folder: its path is watched again.
TEST_F(FolderWatch, FolderMovedAwayIsFollowedByItsPathNotByTheMovedFolder) {
    updater::FolderWatch watch(folder().string(), start);
    fs::rename(folder(), root_ / "old");
    EXPECT_TRUE(watch.due(start));
    std::ofstream(root_ / "old" / "a.bin") << "image bytes";
    EXPECT_FALSE(watch.due(start + 1ms));
    fs::create_directory(folder());
    EXPECT_TRUE(watch.due(start + 1s));
}

}  // namespace
