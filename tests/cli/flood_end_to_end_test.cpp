// The real velkar_updater_cli under devices that talk too much or come late: a device flooding
// its line with Information keeps the program's memory flat and still ends complete, and a
// device plugged in after a whole bench has been served gets its outcome on screen. This program
// runs inside `plug-harness run`.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "devsim_process.hpp"
#include "plugged_program.hpp"
#include "tmux_session.hpp"

namespace cli {
namespace {

using devsim_test::DevsimProcess;
using testing::device_end_timeout_ms;
using testing::make_image;
using testing::row_limit;
namespace fs = std::filesystem;

// Memory a flood may add to the whole program, at most. A sanitizer's build keeps freed memory
// aside for a while, so there the bound says nothing about the program.
constexpr long flat_kib = 2048;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool memory_bound_holds = false;
#else
constexpr bool memory_bound_holds = true;
#endif
constexpr int bench_size = 16;

// How long the device floods: 5 s at the full rate of an unpaced line by default, long enough for
// an unbounded queue to grow by tens of megabytes; VELKAR_FLOOD_SECONDS sets another length.
int flood_ms() {
    const char* seconds = std::getenv("VELKAR_FLOOD_SECONDS");
    return seconds != nullptr ? std::atoi(seconds) * 1000 : 5000;
}

// The program runs as the only child of the pane's shell.
std::optional<int> program_pid(const std::string& shell_pid) {
    std::ifstream children("/proc/" + shell_pid + "/task/" + shell_pid + "/children");
    int pid = 0;
    if (children >> pid) return pid;
    return std::nullopt;
}

// Resident memory of a process in KiB, or -1 once it is gone.
long resident_kib(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

bool on_screen(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    });
}

class PluggedFlood : public testing::PluggedProgram {};

TEST_F(PluggedFlood, InformationFloodKeepsMemoryFlatAndTheUpdateCompletes) {
    const fs::path image = firmware() / "p5.bin";
    ASSERT_TRUE(make_image(image, "VelkarDroneP5", "21.3.28", 4096));
    start_program();
    const auto pid = program_pid(tmux_->pane_format("#{pane_pid}"));
    ASSERT_TRUE(pid.has_value());

    DevsimProcess device({"--no-pacing", "--flood-information", std::to_string(flood_ms()),
                          "--time-limit", "240000", image.string()});
    ASSERT_FALSE(device.pty_path().empty());
    ASSERT_TRUE(plug(device.pty_path()));
    // The first Information of the transfer on screen, in words: the flood has begun. The device
    // holds its first two blocks only, and the gauge says so.
    std::vector<std::string> flooding;
    ASSERT_TRUE(tmux_->wait_for(
        [&](const std::vector<std::string>& lines) {
            flooding = lines;
            return on_screen(lines, "Device reports: updating");
        },
        row_limit));
    EXPECT_FALSE(on_screen(flooding, "100%")) << ::testing::PrintToString(flooding);
    EXPECT_FALSE(on_screen(flooding, "Received Information")) << ::testing::PrintToString(flooding);
    const long start = resident_kib(*pid);
    long most = start;
    std::vector<std::string> last;
    EXPECT_TRUE(tmux_->wait_for(
        [&](const std::vector<std::string>& lines) {
            last = lines;
            most = std::max(most, resident_kib(*pid));
            return on_screen(lines, "Update Complete");
        },
        row_limit))
        << ::testing::PrintToString(last);
    std::cout << "resident memory: " << start << " KiB as the flood began, at most " << most
              << " KiB until the update completed\n";
    if (memory_bound_holds) {
        EXPECT_LE(most - start, flat_kib);
    }
    const auto ending = device.finish(device_end_timeout_ms);
    EXPECT_EQ(ending.exit_status, 0) << ending.output;
    EXPECT_EQ(ending.output.rfind("PASS: all 4096 bytes", 0), 0u) << ending.output;
}

TEST_F(PluggedFlood, TheDeviceAfterAWholeBenchGetsItsOutcomeOnScreen) {
    const fs::path image = firmware() / "p5.bin";
    ASSERT_TRUE(make_image(image, "VelkarDroneP5", "21.3.28", 4096));
    start_program();

    std::vector<std::unique_ptr<DevsimProcess>> bench;
    std::vector<std::pair<std::string, std::string>> ports;
    for (int i = 0; i < bench_size; ++i) {
        bench.push_back(std::make_unique<DevsimProcess>(
            std::vector<std::string>{"--no-pacing", "--time-limit", "240000", image.string()}));
        ASSERT_FALSE(bench.back()->pty_path().empty());
        ports.emplace_back("ttyUSB" + std::to_string(i), bench.back()->pty_path());
    }
    ASSERT_TRUE(plug_together(ports));
    for (auto& device : bench) {
        const auto ending = device->finish(device_end_timeout_ms);
        EXPECT_EQ(ending.exit_status, 0) << ending.output;
    }
    for (const auto& port : ports) ASSERT_TRUE(unplug(port.first));
    // Every row gone: the screen waits for one device again.
    ASSERT_TRUE(tmux_->wait_for(
        [](const std::vector<std::string>& lines) { return !on_screen(lines, "USB"); }, row_limit));

    // Told apart from the bench by its version.
    DevsimProcess next(
        {"--no-pacing", "--version", "21.1.7", "--time-limit", "240000", image.string()});
    ASSERT_FALSE(next.pty_path().empty());
    ASSERT_TRUE(plug(next.pty_path(), "ttyUSB16"));
    std::vector<std::string> last;
    EXPECT_TRUE(tmux_->wait_for(
        [&](const std::vector<std::string>& lines) {
            last = lines;
            return on_screen(lines, "21.1.7 -> 21.3.28") && on_screen(lines, "Update Complete");
        },
        row_limit))
        << ::testing::PrintToString(last);
    const auto ending = next.finish(device_end_timeout_ms);
    EXPECT_EQ(ending.exit_status, 0) << ending.output;
}

}  // namespace
}  // namespace cli
