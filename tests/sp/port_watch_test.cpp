#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "talvex_sp/port_list.hpp"

namespace {

namespace fs = std::filesystem;
using Ports = std::vector<talvex_sp::ListedPort>;

// A tty class folder the test changes, and a lister that counts how often it is asked.
struct WatchFixture : ::testing::Test {
    fs::path folder = fs::temp_directory_path() / ("port-watch-" + std::to_string(::getpid()));
    int listings = 0;
    std::optional<Ports> answer = Ports{{"/dev/ttyUSB0"}};
    talvex_sp::PortLister lister = talvex_sp::watched_port_lister(folder.string(), [this] {
        ++listings;
        return answer;
    });

    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder / "tty0");
    }
    void TearDown() override { fs::remove_all(folder); }
};

TEST_F(WatchFixture, AsksAgainOnlyWhenTheFolderChanges) {
    EXPECT_EQ(lister(), answer);
    EXPECT_EQ(lister(), answer);
    EXPECT_EQ(listings, 1);

    answer = Ports{{"/dev/ttyUSB0"}, {"/dev/ttyUSB1"}};
    fs::create_directories(folder / "ttyUSB1");
    EXPECT_EQ(lister(), answer);
    EXPECT_EQ(listings, 2);

    answer = Ports{{"/dev/ttyUSB0"}};
    fs::remove(folder / "ttyUSB1");
    EXPECT_EQ(lister(), answer);
    EXPECT_EQ(lister(), answer);
    EXPECT_EQ(listings, 3);
}

// A device pulled out and another plugged in under its name between two looks: the names are
// the same, the entry is not.
TEST_F(WatchFixture, AsksAgainWhenAnEntryIsMadeAfreshUnderItsName) {
    fs::create_directories(folder / "ttyUSB0");
    EXPECT_EQ(lister(), answer);
    // Made before the old one goes, so that the file system cannot give it the old inode.
    fs::create_directories(folder / "ttyUSB0.new");
    fs::remove(folder / "ttyUSB0");
    fs::rename(folder / "ttyUSB0.new", folder / "ttyUSB0");
    answer = Ports{{"/dev/ttyUSB0", 2}};
    EXPECT_EQ(lister(), answer);
    EXPECT_EQ(listings, 2);
}

TEST_F(WatchFixture, AFailedListingIsRetriedAndAnUnreadableFolderAlwaysAsks) {
    answer = std::nullopt;
    EXPECT_EQ(lister(), std::nullopt);
    answer = Ports{};
    EXPECT_EQ(lister(), Ports{});
    EXPECT_EQ(listings, 2);

    fs::remove_all(folder);
    EXPECT_EQ(lister(), Ports{});
    EXPECT_EQ(lister(), Ports{});
    EXPECT_EQ(listings, 4);
}

}  // namespace
