// The real velkar_updater_cli updating a bench of 16 devices while a real logrotate rotates its
// record again and again with the packaged rule: every device's line is found, whole, in the
// record or one of its rotations. This program runs inside `plug-harness run`.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devsim_process.hpp"
#include "looks.hpp"
#include "plugged_program.hpp"
#include "tmux_session.hpp"

namespace cli {
namespace {

using devsim_test::DevsimProcess;
using testing::device_end_timeout_ms;
using testing::make_image;
using testing::read_file;
using testing::run_command;
namespace fs = std::filesystem;

constexpr int bench_size = 16;

// The packaged rotation rule, for the record `record` instead of the system's.
void write_rule(const fs::path& record, const fs::path& rule) {
    std::string text = read_file(VELKAR_LOGROTATE_RULE);
    const std::string system_record = "/var/log/velkar-updater/updates.jsonl";
    text.replace(text.find(system_record), system_record.size(), record.string());
    std::ofstream(rule) << text;
    fs::permissions(rule, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
}

// Port and ending of each line in the record and its rotations, one per line, sorted.
std::string recorded(const fs::path& folder) {
    return run_command({"sh", "-c",
                        "zcat -f '" + folder.string() +
                            "'/updates.jsonl* | jq -r '[.port, .ending] | @tsv' | sort"})
        .output;
}

class PluggedRotation : public testing::PluggedProgram {};

TEST_F(PluggedRotation, EveryDevicesLineOutlivesTheRotations) {
    if (::geteuid() != 0) GTEST_SKIP() << "the packaged rule rotates as root";
    if (run_command({"sh", "-c", "command -v logrotate"}).status != 0) {
        GTEST_SKIP() << "logrotate is missing: run scripts/setup";
    }
    const fs::path rule = dir() / "rotation.conf";
    write_rule(dir() / "updates.jsonl", rule);
    const fs::path image = firmware() / "p5.bin";
    ASSERT_TRUE(make_image(image, "VelkarDroneP5", "21.3.28", 4096));
    start_program();

    std::vector<std::unique_ptr<DevsimProcess>> bench;
    std::vector<std::pair<std::string, std::string>> ports;
    std::string expected;
    for (int i = 0; i < bench_size; ++i) {
        bench.push_back(std::make_unique<DevsimProcess>(
            std::vector<std::string>{"--no-pacing", "--time-limit", "240000", image.string()}));
        ASSERT_FALSE(bench.back()->pty_path().empty());
        ports.emplace_back("ttyUSB" + std::to_string(i), bench.back()->pty_path());
        expected += "/dev/ttyUSB" + std::to_string(i) + "\tcompleted\n";
    }
    // Sorted as sort(1) sorts them in the C locale, ttyUSB10 before ttyUSB2.
    expected = run_command({"sh", "-c", "printf '" + expected + "' | sort"}).output;

    // An empty record is not rotated (notifempty): each rotation holds at least one line, fewer
    // than the 24 rotations kept.
    std::atomic<bool> rotating{true};
    std::atomic<int> runs{0};
    std::thread rotator([&] {
        while (rotating) {
            if (run_command(
                    {"logrotate", "-f", "-s", (dir() / "rotation.state").string(), rule.string()})
                    .status == 0) {
                ++runs;
            }
        }
    });
    ASSERT_TRUE(plug_together(ports));
    for (auto& device : bench) {
        const auto ending = device->finish(device_end_timeout_ms);
        EXPECT_EQ(ending.exit_status, 0) << ending.output;
    }
    const bool all_recorded = talvex::testing_support::look_until(
        [&] { return recorded(dir()) == expected; }, std::chrono::seconds(30));
    rotating = false;
    rotator.join();
    std::cout << runs << " runs of logrotate while " << bench_size << " devices were updated\n";
    EXPECT_TRUE(all_recorded) << recorded(dir());
    EXPECT_TRUE(fs::exists(dir() / "updates.jsonl.1")) << "the record was never rotated";
}

}  // namespace
}  // namespace cli
