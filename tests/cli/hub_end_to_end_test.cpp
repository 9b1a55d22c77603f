// The real velkar_updater_cli serving four simulated devices plugged in together through the
// plug-in harness, each with a trouble of its own: every row ends the way its device asks for, and
// no device's trouble reaches another's. This program runs inside `plug-harness run`.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "devsim_process.hpp"
#include "looks.hpp"
#include "plugged_program.hpp"
#include "tmux_session.hpp"

namespace cli {
namespace {

using namespace std::chrono_literals;
using devsim_test::DevsimProcess;
using testing::device_end_timeout_ms;
using testing::make_image;
using testing::read_file;
using testing::run_command;
namespace fs = std::filesystem;

using testing::row_limit;
// A lossy line stretches its transfer; this bounds the wait for its end, never paces the test.
constexpr int lossy_end_timeout_ms = 180'000;

// The bench screen's line for the port /dev/ttyUSB<n>: the one whose first word is "USB<n>".
std::optional<std::string> row_of(const std::vector<std::string>& lines, const std::string& label) {
    for (const auto& line : lines) {
        std::istringstream words(line);
        std::string first;
        if (words >> first && first == label) return line;
    }
    return std::nullopt;
}

bool row_ends_with(const std::vector<std::string>& lines, const std::string& label,
                   const std::string& ending) {
    const auto row = row_of(lines, label);
    return row && row->size() >= ending.size() &&
           row->compare(row->size() - ending.size(), ending.size(), ending) == 0;
}

class PluggedHub : public testing::PluggedProgram {};

TEST_F(PluggedHub, FourDevicesInTroubleEachEndWithTheirOwnRow) {
    const fs::path image = firmware() / "p5.bin";
    ASSERT_TRUE(make_image(image, "VelkarDroneP5", "21.3.28", 20'480));
    start_program("--log records/updates.jsonl");

    // Each left to itself, bounded: it ends once the program closes its line, or at its limit.
    const std::vector<std::string> bounded{"--time-limit", "240000", "--version", "21.1.5"};
    const auto device = [&](std::vector<std::string> options) {
        options.insert(options.begin(), bounded.begin(), bounded.end());
        options.push_back(image.string());
        return options;
    };
    // Runs its application and stays there: it must be sent nothing.
    DevsimProcess application(device({"--modes", "RunApplication", "--expect-nothing"}));
    // A model with no image in firmware/.
    DevsimProcess no_image(device({"--model", "VelkarDroneP6", "--expect-nothing"}));
    // About one 42-byte frame in a hundred loses a byte on the line, and so the whole frame.
    DevsimProcess lossy(device({"--faults", "0.00024", "--fault-kind", "drop"}));
    // Pulled out after 400 of its 1,280 blocks: its line closes at once.
    DevsimProcess pulled(device({"--exit-after", "400"}));
    for (const auto* sim : {&application, &no_image, &lossy, &pulled}) {
        ASSERT_FALSE(sim->pty_path().empty());
    }
    ASSERT_TRUE(plug_together({{"ttyUSB0", application.pty_path()},
                               {"ttyUSB1", no_image.pty_path()},
                               {"ttyUSB2", lossy.pty_path()},
                               {"ttyUSB3", pulled.pty_path()}}));

    std::vector<std::string> last;
    const auto rows_show = [&](const std::map<std::string, std::string>& endings,
                               const std::vector<std::string>& absent = {}) {
        return tmux_->wait_for(
            [&](const std::vector<std::string>& lines) {
                last = lines;
                for (const auto& [label, ending] : endings) {
                    if (!row_ends_with(lines, label, ending)) return false;
                }
                for (const auto& label : absent) {
                    if (row_of(lines, label)) return false;
                }
                return true;
            },
            row_limit);
    };

    // The pulled device's row says so beside the others' endings and the lossy device's transfer,
    // and stays while its port is still listed.
    EXPECT_TRUE(rows_show({{"USB0", "Reconnect with bootloader mode"},
                           {"USB1", "Can't find available firmware file"},
                           {"USB3", "Device disconnected"}}))
        << ::testing::PrintToString(last);
    EXPECT_TRUE(row_of(last, "USB2").has_value()) << ::testing::PrintToString(last);
    pulled.finish(device_end_timeout_ms);

    // The lost frames cost resends, not the update.
    EXPECT_TRUE(rows_show({{"USB0", "Reconnect with bootloader mode"},
                           {"USB1", "Can't find available firmware file"},
                           {"USB2", "Update Complete"},
                           {"USB3", "Device disconnected"}}))
        << ::testing::PrintToString(last);
    // Once its port has left the list, the pulled device's row goes; the others keep theirs.
    ASSERT_TRUE(unplug("ttyUSB3"));
    EXPECT_TRUE(rows_show({{"USB0", "Reconnect with bootloader mode"},
                           {"USB1", "Can't find available firmware file"},
                           {"USB2", "Update Complete"}},
                          {"USB3"}))
        << ::testing::PrintToString(last);
    const auto lossy_ending = lossy.finish(lossy_end_timeout_ms);
    EXPECT_EQ(lossy_ending.exit_status, 0) << lossy_ending.output;
    EXPECT_EQ(lossy_ending.output.rfind("PASS: all 20480 bytes", 0), 0u) << lossy_ending.output;
    for (auto* left_alone : {&application, &no_image}) {
        const auto ending = left_alone->finish(device_end_timeout_ms);
        EXPECT_EQ(ending.exit_status, 0) << ending.output;  // it was sent no block
    }

    // Each service's record is written once it has ended; the lossy one's shows its resends.
    const fs::path records = dir() / "records" / "updates.jsonl";
    const auto outcomes = [&] {
        return run_command(
                   {"jq", "-r", "[.port, .outcome, (.resends > 0)] | @tsv", records.string()})
            .output;
    };
    const std::string expected_lossy = "/dev/ttyUSB2\tUpdate Complete\ttrue\n";
    talvex::testing_support::look_until(
        [&] { return outcomes().find(expected_lossy) != std::string::npos; }, 10s);
    const std::string written = outcomes();
    EXPECT_NE(written.find(expected_lossy), std::string::npos) << written;
    EXPECT_NE(written.find("/dev/ttyUSB3\tDevice disconnected\t"), std::string::npos) << written;
}

// Without hot-plug events the port list is polled: ports that come and go while a device
// updates, and while its update ends, are all seen.
TEST_F(PluggedHub, PortsChangedDuringAnUpdateAreSeen) {
    const fs::path image = firmware() / "p5.bin";
    ASSERT_TRUE(make_image(image, "VelkarDroneP5", "21.3.28", 20'480));
    start_program();
    DevsimProcess healthy({"--time-limit", "120000", image.string()});
    DevsimProcess pulled({"--time-limit", "120000", "--exit-after", "100", image.string()});
    ASSERT_FALSE(healthy.pty_path().empty());
    ASSERT_FALSE(pulled.pty_path().empty());
    ASSERT_TRUE(plug_together({{"ttyUSB0", healthy.pty_path()}, {"ttyUSB1", pulled.pty_path()}}));
    ASSERT_TRUE(tmux_->wait_for(
        [](const std::vector<std::string>& lines) {
            return row_ends_with(lines, "USB1", "Device disconnected") &&
                   !row_ends_with(lines, "USB0", "Update Complete");
        },
        row_limit));
    pulled.finish(device_end_timeout_ms);
    // While ttyUSB0 is still updating: one device out, another in. A swap between two looks at
    // the list leaves its count as it was and goes unseen, so the row must go first.
    ASSERT_TRUE(unplug("ttyUSB1"));
    ASSERT_TRUE(tmux_->wait_for(
        [](const std::vector<std::string>& lines) { return !row_of(lines, "USB1"); }, row_limit));
    DevsimProcess late({"--time-limit", "120000", image.string()});
    ASSERT_FALSE(late.pty_path().empty());
    ASSERT_TRUE(plug(late.pty_path(), "ttyUSB2"));
    std::vector<std::string> last;
    EXPECT_TRUE(tmux_->wait_for(
        [&](const std::vector<std::string>& lines) {
            last = lines;
            return !row_of(lines, "USB1") && row_ends_with(lines, "USB0", "Update Complete") &&
                   row_ends_with(lines, "USB2", "Update Complete");
        },
        row_limit))
        << ::testing::PrintToString(last);
}

}  // namespace
}  // namespace cli
