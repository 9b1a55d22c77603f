// Naming hub sockets: udev's port path made short, and the labels a bench gives its sockets.

#include "talvex_sp/socket_labels.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "case_name.hpp"
#include "talvex_sp/usb_identity.hpp"
#include "temp_folder.hpp"

namespace {

struct ShortCase {
    const char* name;
    std::string id_path;
    std::string socket;
};

class ShortSocket : public testing::TestWithParam<ShortCase> {};

// What is kept is the part between "usb-0:" and the next colon: "pci-0000:00:14.0-usb-0:1.4.2:1.1"
// gives "1.4.2", and the trailing "1.1" is dropped. A path without a USB part comes back whole,
// and an empty one stays empty.
TEST_P(ShortSocket, IsTheChainOfHubPorts) {
    EXPECT_EQ(talvex_sp::short_socket(GetParam().id_path), GetParam().socket);
}

// Colons, and in one row an extra "usb", stand ahead of the hub ports, so cutting at the first of
// either would give the wrong piece. In "usb_device_itself" the end of the text closes the ports
// instead of a colon.
INSTANTIATE_TEST_SUITE_P(
    IdPaths, ShortSocket,
    testing::Values(ShortCase{"root_port", "pci-0000:00:14.0-usb-0:2:1.0", "2"},
                    ShortCase{"hub_port", "pci-0000:00:14.0-usb-0:1.3:1.0", "1.3"},
                    ShortCase{"hub_behind_hub", "pci-0000:00:14.0-usb-0:1.4.2:1.1", "1.4.2"},
                    ShortCase{"board_controller", "platform-3f980000.usb-usb-0:1.3:1.0", "1.3"},
                    ShortCase{"pcie_on_a_board",
                              "platform-fd500000.pcie-pci-0000:01:00.0-usb-0:1.2:1.0", "1.2"},
                    ShortCase{"usb_device_itself", "pci-0000:00:14.0-usb-0:1.3", "1.3"},
                    ShortCase{"not_usb", "pci-0000:03:00.0", "pci-0000:03:00.0"},
                    ShortCase{"no_path", "", ""}),
    talvex::testing_support::CaseName());

// One labels text with either the lookups it must answer or the error it must be refused with;
// once `error` is set, the lookups are not tried.
struct LabelsCase {
    const char* name;
    std::string text;
    // A second member of {} means that the socket must have no label.
    std::vector<std::pair<std::string, std::optional<std::string>>> lookups;
    std::string error;  // empty: the text is taken
};

class SocketLabelsFile : public testing::TestWithParam<LabelsCase> {};

TEST_P(SocketLabelsFile, GivesEachSocketItsLabel) {
    const auto labels = talvex_sp::SocketLabels::parse(GetParam().text);
    if (!GetParam().error.empty()) {
        ASSERT_FALSE(labels.ok());
        EXPECT_EQ(labels.error(), GetParam().error);
        return;
    }
    ASSERT_TRUE(labels.ok()) << labels.error();
    for (const auto& [socket, label] : GetParam().lookups) {
        EXPECT_EQ(labels->label(socket), label) << socket;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SocketLabelsFile,
    testing::Values(LabelsCase{"one_per_line",
                               "1.1 A1\n1.2 A2\n",
                               {{"1.1", "A1"}, {"1.2", "A2"}, {"1.3", {}}},
                               ""},
                    LabelsCase{"comments_blanks_and_tabs",
                               "# bench 3\n\n  1.1\tA1   # loose\n\t\n1.4.2   B 2\r\n",
                               {{"1.1", "A1"}, {"1.4.2", "B 2"}, {"#", {}}},
                               ""},
                    LabelsCase{"last_line_without_new_line", "1.1 A1", {{"1.1", "A1"}}, ""},
                    LabelsCase{"empty", "", {{"1.1", {}}}, ""},
                    LabelsCase{"socket_without_label",
                               "1.1 A1\n1.2  # later\n",
                               {},
                               "line 2: the socket 1.2 has no label"},
                    LabelsCase{"socket_twice",
                               "1.1 A1\n# x\n1.1 A2\n",
                               {},
                               "line 3: the socket 1.1 is labelled twice"}),
    talvex::testing_support::CaseName());

// An absent file is a success with no labels, while a file that is there must keep the rules of
// parse(), and its path is put before the message.
TEST(SocketLabelsRead, NoFileMeansNoLabelsAndAFileIsReadWhole) {
    const auto missing = talvex_sp::SocketLabels::read("/nonexistent/velkar-updater/sockets");
    ASSERT_TRUE(missing.ok()) << missing.error();
    EXPECT_EQ(missing->label("1.1"), std::nullopt);

    const auto path =
        std::filesystem::temp_directory_path() / ("sockets-" + std::to_string(::getpid()));
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before read() opens it. Both lines give the same label: a repeated socket is refused
    // even when the two agree.
    std::ofstream(path) << "1.1 A1\n1.1 A1\n";
    const auto twice = talvex_sp::SocketLabels::read(path.string());
    // Removed before the assertions, since a failing ASSERT returns from the test and would leave
    // the file behind.
    std::filesystem::remove(path);
    ASSERT_FALSE(twice.ok());
    EXPECT_EQ(twice.error(), path.string() + ": line 2: the socket 1.1 is labelled twice");
}

// Whatever sits where the labels file should be, the programs neither hang nor abort nor read
// without end: a labels file is a regular file of a sane size, and anything else is said.
struct PlacedCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> place;
    std::string error_end;  // empty: read, and 1.1 is labelled A1
};

// Gives exactly `size` bytes: 7 for the label line, 1 for "#", the dots, and 1 for the last
// newline, so 65536 takes 65527 dots. `size` must be at least 9, or the unsigned subtraction
// wraps.
std::string comments_of_size(std::size_t size) {
    const std::string label = "1.1 A1\n";
    return label + "#" + std::string(size - label.size() - 2, '.') + "\n";
}

class SocketLabelsPlaced : public testing::TestWithParam<PlacedCase> {};

// A plain blocking open of a FIFO waits for a writer, and /dev/zero has no end, so a reader that
// did not look at the kind of file first would never return from those rows.
TEST_P(SocketLabelsPlaced, IsReadOnlyWhenASmallRegularFile) {
    const talvex::testing_support::TempFolder folder;
    const auto path = folder.path() / "sockets";
    GetParam().place(path);
    const auto labels = talvex_sp::SocketLabels::read(path.string());
    if (GetParam().error_end.empty()) {
        ASSERT_TRUE(labels.ok()) << labels.error();
        EXPECT_EQ(labels->label("1.1"), "A1");
        return;
    }
    ASSERT_FALSE(labels.ok());
    EXPECT_EQ(labels.error(), path.string() + ": " + GetParam().error_end);
}

// Links are judged by what they lead to: the one to /dev/zero is refused as a device, the one to a
// regular file is read.
INSTANTIATE_TEST_SUITE_P(
    Places, SocketLabelsPlaced,
    testing::Values(
        PlacedCase{"folder", [](const auto& path) { std::filesystem::create_directory(path); },
                   "is a folder, not a regular file"},
        PlacedCase{"fifo_without_writer", [](const auto& path) { ::mkfifo(path.c_str(), 0600); },
                   "is a FIFO, not a regular file"},
        PlacedCase{"link_to_an_endless_device",
                   [](const auto& path) { std::filesystem::create_symlink("/dev/zero", path); },
                   "is a device, not a regular file"},
        PlacedCase{"one_byte_too_large",
                   [](const auto& path) {
                       // With the "as_large_as_allowed" row this pins the limit as inclusive. The
                       // message spells out 65536, so changing the constant means changing that
                       // text as well.
                       std::ofstream(path)
                           << comments_of_size(talvex_sp::max_socket_labels_size + 1);
                   },
                   "larger than 65536 bytes"},
        PlacedCase{"as_large_as_allowed",
                   [](const auto& path) {
                       std::ofstream(path) << comments_of_size(talvex_sp::max_socket_labels_size);
                   },
                   ""},
        PlacedCase{"link_to_a_file",
                   [](const auto& path) {
                       std::ofstream(path.string() + ".real") << "1.1 A1\n";
                       std::filesystem::create_symlink(path.string() + ".real", path);
                   },
                   ""}),
    talvex::testing_support::CaseName());

}  // namespace
