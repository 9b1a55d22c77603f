// velkar_updater updating a simulated device end to end: the fake USB port comes from the
// plug-in harness, the device is velkar_devsim. Runs inside `plug-harness run`, on Xvfb.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "updater_run.hpp"
#include "x_window.hpp"

namespace {

using namespace gui_test;
using Stream = ChildProcess::Stream;

constexpr auto kStartLimit = 60s;

// Lines of `trace` that start with each prefix, in this order (others may come between).
bool in_order(const std::vector<std::string>& trace, const std::vector<std::string>& prefixes) {
    auto next = prefixes.begin();
    for (const auto& line : trace) {
        if (next != prefixes.end() && line.rfind(*next, 0) == 0) ++next;
    }
    return next == prefixes.end();
}

class EndToEnd : public testing::Test {
protected:
    void SetUp() override {
        const char* inside = std::getenv("PLUG_HARNESS_INSIDE");
        if (inside == nullptr || std::string(inside) != "1") {
            GTEST_SKIP() << "needs the fake sysfs of plug-harness run";
        }
    }
    void TearDown() override {
        for (const auto& name : plugged_) {
            // Best effort: the harness's namespace ends with the test program anyway.
            [[maybe_unused]] const int status =
                std::system((std::string(PLUG_HARNESS) + " unplug " + name).c_str());
        }
    }

    // A sample image of `size` bytes in the installation's firmware folder.
    std::filesystem::path make_image(const Installation& installation, int size) {
        const auto image = installation.folder() / "p5.bin";
        const std::string command = std::string(MKIMAGE) +
                                    " --model VelkarDroneP5 --image-version 21.3.28 --size " +
                                    std::to_string(size) + " " + image.string();
        EXPECT_EQ(std::system(command.c_str()), 0);
        installation.copy_firmware(image);
        return image;
    }

    // Starts the program and waits until its worker has taken the port snapshot.
    void start(RunningUpdater& program, const Installation& installation) {
        window_ = x_.find_window(program.process().pid(), kStartLimit);
        ASSERT_TRUE(window_);
        const auto catalogue = program.process().read_until(
            Stream::Out,
            [](const auto& line) { return line.rfind("EncryptedBinaryHeader", 0) == 0; },
            kStartLimit);
        ASSERT_TRUE(catalogue);
        const std::vector<std::string> expected{
            '"' + installation.program().string() + '"',
            '"' + installation.firmware().string() + "\" is Exists : true",
            "0 / Name: " + (installation.firmware() / "p5.bin").string(),
            "EncryptedBinaryHeader { model_number: VelkarDroneP5, version: Version { build: 28, "
            "minor: 3, major: 21 }"};
        EXPECT_TRUE(in_order(*catalogue, expected)) << testing::PrintToString(*catalogue);
    }

    // A simulated drone on a new pseudo-terminal, plugged in as ttyUSB0.
    std::unique_ptr<ChildProcess> plug_device(const std::filesystem::path& image) {
        return std::move(plug_devices(image, {"ttyUSB0"}).front());
    }

    // One simulated drone per name, all plugged in at once, as through a hub.
    std::vector<std::unique_ptr<ChildProcess>> plug_devices(const std::filesystem::path& image,
                                                            const std::vector<std::string>& names) {
        std::vector<std::unique_ptr<ChildProcess>> devices;
        std::string command = std::string(PLUG_HARNESS) + " plug";
        for (const auto& name : names) {
            devices.push_back(std::make_unique<ChildProcess>(
                std::vector<std::string>{DEVSIM, image.string()}, environment_with({})));
            const auto pty = devices.back()->read_line(Stream::Out, 20s);
            EXPECT_TRUE(pty && pty->rfind("PTY ", 0) == 0);
            if (!pty) return devices;
            command += " " + name + " " + pty->substr(4);
        }
        EXPECT_EQ(std::system(command.c_str()), 0);
        plugged_.insert(plugged_.end(), names.begin(), names.end());
        return devices;
    }

    XSession x_;
    std::optional<Window> window_;
    std::vector<std::string> plugged_;  // names under /dev
};

TEST_F(EndToEnd, UpdatesASimulatedDeviceAndShowsEveryStep) {
    Installation installation;
    const auto image = make_image(installation, 16384);
    RunningUpdater program(installation);
    ASSERT_NO_FATAL_FAILURE(start(program, installation));
    auto device = plug_device(image);

    // Watch the page while the blocks go out.
    const std::regex label(R"(\d+\.\d\d)");
    const std::regex time_text(R"(\d+ sec / \d+ sec / \d+ sec)");
    std::set<std::string> labels;
    bool time_seen = false;
    std::map<std::string, PageElement> page;
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (std::chrono::steady_clock::now() < deadline) {
        page = program.dump();
        labels.insert(page["progress_update_value"].text);
        time_seen = time_seen || std::regex_match(page["status"].text, time_text);
        EXPECT_EQ(page["time_remain"].text, "");
        if (page["status"].text == "Update Complete") break;
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(page["model_number"].text, "VelkarDroneP5");
    EXPECT_EQ(page["firmware_version"].text, "21.1.1 -> 21.3.28");
    EXPECT_EQ(page["status"].text, "Update Complete");
    // The last progress call comes right after the status.
    EXPECT_EQ(program.wait_for_text("progress_update_value", "100.00", 10s), "100.00");
    EXPECT_EQ(program.dump()["progress_update"].width, "100%");
    // The day's count, on a line of its own, counts the device as it ends.
    EXPECT_EQ(program.wait_for_text("count", "Updated: 1  Not updated: 0", 10s),
              "Updated: 1  Not updated: 0");
    EXPECT_TRUE(time_seen);
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](const std::string& text) {
        return std::regex_match(text, label) && text != "0.00" && text != "100.00";
    })) << "no progress between the ends was shown";

    const auto verdict = device->read_line(Stream::Out, 30s);
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->rfind("PASS", 0), 0u) << *verdict;
    EXPECT_EQ(device->wait_exit(30s), 0);

    if (const char* screenshot = std::getenv("VELKAR_SCREENSHOT")) {
        // Two animation frames: the final page has been painted before it is captured.
        program.probe(
            "eval new Promise((done) => requestAnimationFrame(() => "
            "requestAnimationFrame(() => done(1))))");
        const std::string command = "import -window " + std::to_string(*window_) + " " + screenshot;
        EXPECT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(program.dump()["progress_update_value"].text, "100.00");
    }
    x_.request_close(*window_);
    EXPECT_EQ(program.process().wait_exit(20s), 0);

    std::vector<std::string> trace;
    std::string rest = program.process().drain(Stream::Out, 5s);
    for (std::size_t start = 0, end; (end = rest.find('\n', start)) != std::string::npos;
         start = end + 1) {
        trace.push_back(rest.substr(start, end - start));
    }
    EXPECT_TRUE(
        in_order(trace, {"Number of serialport: 1", "Connect to : /dev/ttyUSB0", "Connected",
                         "Received Information", "Check UpdateLocation", "Check update location",
                         "Transfer first block", "Received Information"}))
        << rest;
}

// Two devices plugged together: the page gives each a row of the bench and hides the single view.
TEST_F(EndToEnd, TwoDevicesPluggedTogetherShowTwoRows) {
    Installation installation;
    const auto image = make_image(installation, 16384);
    RunningUpdater program(installation);
    ASSERT_NO_FATAL_FAILURE(start(program, installation));
    const auto devices = plug_devices(image, {"ttyUSB0", "ttyUSB1"});
    ASSERT_EQ(devices.size(), 2u);

    // Both rows ended with the update through, and nothing else shown: the single view hidden.
    const std::regex both_completed(
        R"(value \[\[("/dev/ttyUSB[01]\|VelkarDroneP5\|21\.1\.1 -> 21\.3\.28\|\d+\.\d\d%\|)"
        R"(Update Complete ended",?){2}\],"none,none,none,none,"\])");
    const auto rows = [](const std::string& shown) {
        std::set<std::string> ports;
        for (const auto* port : {"/dev/ttyUSB0|", "/dev/ttyUSB1|"}) {
            if (shown.find(port) != std::string::npos) ports.insert(port);
        }
        return ports.size();
    };
    std::vector<std::string> shown;
    bool both_mid_transfer = false;
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (std::chrono::steady_clock::now() < deadline) {
        shown = program.probe("eval " + std::string(kReadRows));
        if (shown.size() != 1) break;
        if (std::regex_match(shown[0], both_completed) && rows(shown[0]) == 2) break;
        // Two rows, neither ended yet: the devices are served side by side.
        both_mid_transfer = both_mid_transfer ||
                            (rows(shown[0]) == 2 && shown[0].find(" ended") == std::string::npos);
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_EQ(shown.size(), 1u) << testing::PrintToString(shown);
    EXPECT_TRUE(std::regex_match(shown[0], both_completed) && rows(shown[0]) == 2) << shown[0];
    EXPECT_TRUE(both_mid_transfer);
    for (const auto& device : devices) {
        const auto verdict = device->read_line(Stream::Out, 30s);
        ASSERT_TRUE(verdict);
        EXPECT_EQ(verdict->rfind("PASS", 0), 0u) << *verdict;
    }
}

// Ways of ending the program in mid-transfer: each ends it at once and leaves the cut device's
// whole record line.
struct EndingCase {
    const char* name;
    bool by_signal;  // SIGTERM; otherwise the window's close button
    int status;
};

void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name; }

class EndingMidTransfer : public EndToEnd, public testing::WithParamInterface<EndingCase> {};

TEST_P(EndingMidTransfer, EndsTheProgramAtOnceAndRecordsTheCutDevice) {
    Installation installation;
    const auto image = make_image(installation, 262144);
    RunningUpdater program(installation);
    ASSERT_NO_FATAL_FAILURE(start(program, installation));
    auto device = plug_device(image);
    const std::regex started(R"([1-9]\d*\.\d\d|0\.[1-9]\d|0\.0[1-9])");
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    std::string shown;
    while (!std::regex_match(shown, started) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(100ms);
        shown = program.dump()["progress_update_value"].text;
    }
    ASSERT_TRUE(std::regex_match(shown, started)) << "the transfer never started";
    if (GetParam().by_signal) {
        ASSERT_EQ(kill(program.process().pid(), SIGTERM), 0);
    } else {
        x_.request_close(*window_);
    }
    EXPECT_EQ(program.process().wait_exit(20s), GetParam().status);
    std::ifstream record(installation.folder() / "updates.jsonl");
    const std::string whole((std::istreambuf_iterator<char>(record)), {});
    const std::regex stopped(
        R"(\{"time":[^\n]*"port":"/dev/ttyUSB0",[^\n]*"ending":"stopped"[^\n]*\}\n)");
    EXPECT_TRUE(std::regex_match(whole, stopped)) << whole;
}

INSTANTIATE_TEST_SUITE_P(Ways, EndingMidTransfer,
                         testing::Values(EndingCase{"CloseButton", false, 0},
                                         EndingCase{"Sigterm", true, 128 + SIGTERM}),
                         [](const auto& info) { return std::string(info.param.name); });

// The page's calls are made on the GTK thread and never waited for by the engine: a page whose
// every function throws stops and slows nothing, the device is updated all the same.
TEST_F(EndToEnd, APageThatThrowsOnEveryCallStopsNoUpdate) {
    Installation installation;
    const auto image = make_image(installation, 4096);
    RunningUpdater program(installation);
    ASSERT_NO_FATAL_FAILURE(start(program, installation));
    // From now on every page function fails.
    ASSERT_EQ(program.probe("eval window.$ = () => { throw new Error('page gone'); }, 1"),
              std::vector<std::string>{"value 1"});
    auto device = plug_device(image);
    const auto verdict = device->read_line(Stream::Out, 60s);
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->rfind("PASS", 0), 0u) << *verdict;
    EXPECT_EQ(program.dump()["status"].text, "");
    EXPECT_TRUE(program.process().running());
}

}  // namespace
