/*
 * Runs the update engine against simulated devices and checks what it asks them and what it
 * reports, from the moment a port appears until the service ends. Images are put in the install
 * first, then the engine starts, and only after it has listed the ports is the device's port
 * added, so that it counts as newly plugged in. Tests wait for the last expected report before
 * they compare a whole record, because the engine works while they look. The same scenes run for
 * the terminal and the window face, whose texts differ.
 */
#include <gtest/gtest.h>

#include "engine_harness.hpp"
#include "expectations.hpp"
#include "flash_device.hpp"

namespace {

using namespace updater_test;
using talvex::system::DeviceType;
using talvex::system::ModelNumber;
using talvex::system::ModeUpdate;
using Texts = std::vector<std::string>;

constexpr talvex::system::Version image_version{.build = 28, .minor = 3, .major = 21};

// The trace line expected for one answer from a device. Version 21.1.5 and the date are fixed here
// and have to agree with what FlashDevice answers, since the lines are compared as whole strings.
std::string information_text(ModeUpdate mode, ModelNumber model = ModelNumber::VelkarDroneP5) {
    return "Received InformationInformation { mode_update: " + talvex::system::to_string(mode) +
           ", model_number: " + talvex::system::to_string(model) +
           ", version: Version { build: 5, minor: 1, major: 21 }, year: 2021, month: 1, day: 1 }";
}

class DeviceCheck : public testing::TestWithParam<FaceKind> {
protected:
    DeviceCheck() : engine(GetParam()) {}

    // Returns the bytes of the image, which a test hands to FlashDevice as the content it should
    // end up holding. The version is 21.3.28 for each image added here.
    std::vector<std::uint8_t> add_image(const std::string& name, std::size_t size = 256,
                                        ModelNumber model = ModelNumber::VelkarDroneP5) {
        return engine.install.add_image(name, model, image_version, size);
    }
    // Starts the engine with no port of the test's in the list and adds it afterwards. Add images
    // before calling this. It must stay a void function, as must wait_until_served, because
    // ASSERT_TRUE returns from it without a value.
    void start_and_plug(const std::string& port) {
        engine.start();
        ASSERT_TRUE(engine.wait_for_listings(2));  // the snapshot and one poll
        engine.set_ports({port});
    }
    // The service is on record, and the terminal has said what follows it.
    void wait_until_served() {
        ASSERT_TRUE(engine.wait_for([](const Record& r) {
            return !r.services.empty() &&
                   (GetParam() == FaceKind::Window ||
                    (!r.status.empty() && r.status.back() == "Waiting for connect New device."));
        }));
    }

    EngineHarness engine;
};

TEST_P(DeviceCheck, SilentDeviceIsAskedAsEveryKindInTurnForTheWholeWindow) {
    add_image("p5.bin");
    ScriptedDevice device([](const Heard&, ScriptedDevice&) {});
    start_and_plug(device.port());
    // Sixteen requests are two full rounds of the eight addresses below, enough to show that the
    // round starts again. wait_until_served then lets the window run out, so the list of requests
    // no longer grows.
    ASSERT_TRUE(engine.wait_for([&](const Record&) { return device.heard().size() >= 16; }));
    wait_until_served();

    std::vector<std::uint8_t> addressees;
    for (const auto& heard : device.heard()) {
        const auto* request = std::get_if<talvex::protocol::Request>(&heard.data);
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(request->data_type, talvex::protocol::DataType::Information);
        EXPECT_NE(heard.header.to, DeviceType::Monitor);
        addressees.push_back(static_cast<std::uint8_t>(heard.header.to));
    }
    // One round of addresses; 0xA0 takes two turns in it. Request 8 is back at 0x10, since 8 % 8
    // is 0, and request 15 is the second 0xA0. The loop checks each request heard, not just the
    // first sixteen.
    const std::vector<std::uint8_t> cycle{0x10, 0x20, 0x30, 0x31, 0x32, 0x33, 0xA0, 0xA0};
    for (std::size_t i = 0; i < addressees.size(); ++i) EXPECT_EQ(addressees[i], cycle[i % 8]) << i;

    const auto record = engine.record();
    EXPECT_TRUE(record.model.empty());
    EXPECT_TRUE(record.progress.empty());
    // pick takes the terminal's texts first and the window's second. The window gets a single
    // status without the colon; "Connected" reaches it only as a trace line, which is checked
    // below.
    EXPECT_EQ(record.status, pick<Texts>(GetParam(),
                                         {"Connect to : " + device.port(), "Connected",
                                          "Waiting for connect New device."},
                                         {"Connect to " + device.port()}));
    if (GetParam() == FaceKind::Window) {
        const Texts tail(record.trace.end() - 3, record.trace.end());
        EXPECT_EQ(tail,
                  (Texts{"Number of serialport: 1", "Connect to : " + device.port(), "Connected"}));
    }
}

TEST_P(DeviceCheck, PortThatCannotBeOpenedFailsToConnect) {
    add_image("p5.bin");
    // /dev/null is not a directory, so no path below it can be opened. This gives a sure failure
    // to connect without needing a real port.
    start_and_plug("/dev/null/no-such-port");
    wait_until_served();
    const auto record = engine.record();
    EXPECT_EQ(record.status, pick<Texts>(GetParam(),
                                         {"Connect to : /dev/null/no-such-port",
                                          "Failed to Connect", "Waiting for connect New device."},
                                         {"Connect to /dev/null/no-such-port"}));
    if (GetParam() == FaceKind::Window) {
        EXPECT_EQ(record.trace.back(), "Failed to Connect");
    }
}

// One way a device may answer, with the outcome it should lead to. The statuses are written once,
// for the terminal, and the test derives the window's list from them.
struct ModeCase {
    const char* name;
    // Maps a running count to the mode reported: the first case gives RunApplication for 0 to 4
    // and Ready from 5 on.
    std::function<ModeUpdate(std::size_t)> mode;
    bool answers_once;
    ModelNumber model;
    Texts statuses;  // after "Connect to", as the terminal face sends them; not for an update
    bool completes;
};

class DeviceMode : public testing::TestWithParam<std::tuple<FaceKind, ModeCase>> {};

TEST_P(DeviceMode, ActsOnTheModeTheDeviceReports) {
    const auto face = std::get<0>(GetParam());
    const auto& c = std::get<1>(GetParam());
    EngineHarness engine(face);
    const auto image =
        engine.install.add_image("p5.bin", ModelNumber::VelkarDroneP5, image_version, 256);
    FlashDevice device(image,
                       FlashPlan{.model = c.model, .mode = c.mode, .answers_once = c.answers_once});
    engine.start();
    ASSERT_TRUE(engine.wait_for_listings(2));
    engine.set_ports({device.port()});
    const Texts terminal_only{"Connect to : " + device.port(), "Connected",
                              "Waiting for connect New device."};
    Texts expected = face == FaceKind::Terminal
                         ? Texts{"Connect to : " + device.port(), "Connected"}
                         : Texts{"Connect to " + device.port()};
    // The window never gets the terminal-only texts as statuses, so they are dropped for it. For
    // the bootloader case the terminal expects four texts, ending in "Waiting for connect New
    // device.", while the window expects two: "Connect to" with the port, then "Reconnect with
    // bootloader mode".
    for (const auto& text : c.statuses) {
        if (face == FaceKind::Terminal || !contains(terminal_only, text)) expected.push_back(text);
    }
    // The last text of the service, so that nothing it still sends is missed.
    const std::string last = c.completes ? "Update Complete" : expected.back();
    ASSERT_TRUE(engine.wait_for(
        [&last](const Record& r) { return !r.status.empty() && r.status.back() == last; }));
    const auto record = engine.record();
    // Exactly one model report is expected, even where the device answers many times.
    EXPECT_EQ(record.model, Texts{talvex::system::to_string(c.model)});
    EXPECT_EQ(device.holds_image(), c.completes);
    if (c.completes) {
        // Answers still queued from the window may show up during the transfer.
        EXPECT_EQ(record.status.back(), "Update Complete");
        // The early RunApplication answers must not count as the outcome once Ready has come
        // within the window.
        EXPECT_FALSE(contains(record.status, "Reconnect with bootloader mode"));
    } else {
        EXPECT_EQ(without_time_texts(record.status), expected);
    }
}

// The folder holds only a P5 image in these tests, so the last case reports P6 to get a device
// that is ready but has nothing to receive.
const ModeCase mode_cases[] = {
    {"ApplicationThenReadyInTheWindowIsUpdated",
     [](std::size_t n) { return n < 5 ? ModeUpdate::RunApplication : ModeUpdate::Ready; },
     false,
     ModelNumber::VelkarDroneP5,
     {},
     true},
    {"ApplicationAsksForTheBootloader",
     [](std::size_t) { return ModeUpdate::RunApplication; },
     false,
     ModelNumber::VelkarDroneP5,
     {"Reconnect with bootloader mode", "Waiting for connect New device."},
     false},
    {"ModelWithoutImage",
     [](std::size_t) { return ModeUpdate::Ready; },
     true,
     ModelNumber::VelkarDroneP6,
     {"Can't find available firmware file", "Waiting for connect New device."},
     false},
};

INSTANTIATE_TEST_SUITE_P(Modes, DeviceMode,
                         testing::Combine(testing::Values(FaceKind::Terminal, FaceKind::Window),
                                          testing::ValuesIn(mode_cases)),
                         [](const auto& info) {
                             // Two faces and three cases give six tests. GoogleTest needs their
                             // names to be unique, so the face's name is put before the case's.
                             return std::string(face_kind_name(std::get<0>(info.param))) +
                                    std::get<1>(info.param).name;
                         });

TEST_P(DeviceCheck, CompleteIsAskedForTheWholeWindowThenReported) {
    const auto image = add_image("p5.bin");
    FlashDevice device(image, FlashPlan{.mode = [](std::size_t) { return ModeUpdate::Complete; },
                                        .answers_once = false});
    start_and_plug(device.port());
    ASSERT_TRUE(engine.wait_for_status("Update Complete"));
    const auto record = engine.record();
    EXPECT_EQ(
        record.status,
        pick<Texts>(GetParam(), {"Connect to : " + device.port(), "Connected", "Update Complete"},
                    {"Connect to " + device.port(), "Update Complete"}));
    EXPECT_TRUE(record.progress.empty());
    // One version text, the device's 21.1.5 followed by the image's 21.3.28, although the device
    // answers over and over.
    EXPECT_EQ(record.version, Texts{"21.1.5 -> 21.3.28"});
    // Hundreds of requests fit in the window; each answer read is traced by the window face.
    EXPECT_GT(device.line().heard().size(), 100u);
    // Counts identical lines, so answers must match information_text to the letter. The terminal
    // face traces none of them, hence the 0 below.
    const auto answers = std::count(record.trace.begin(), record.trace.end(),
                                    information_text(ModeUpdate::Complete));
    if (GetParam() == FaceKind::Window) {
        EXPECT_GT(answers, 100);
    } else {
        EXPECT_EQ(answers, 0);
        // run returns just after its last report: wait for it rather than race it.
        ASSERT_TRUE(engine.wait_for([](const Record& r) { return !r.run_results.empty(); }));
        EXPECT_EQ(engine.record().run_results.at(0), true);
    }
}

TEST_P(DeviceCheck, TwoImagesOfTheModelAndReadyUsesTheFirstListed) {
    add_image("a.bin", 256);
    add_image("b.bin", 320);
    talvex::file::EncryptedBinary listed_first;
    for (const auto& entry : std::filesystem::directory_iterator(engine.install.firmware())) {
        ASSERT_TRUE(listed_first.read(entry.path().string()));
        break;
    }
    FlashDevice device(listed_first.data, FlashPlan{});
    start_and_plug(device.port());
    ASSERT_TRUE(engine.wait_for_status("Update Complete"));
    EXPECT_EQ(engine.record().version, Texts{"21.1.5 -> 21.3.28"});
    EXPECT_TRUE(device.holds_image());
}

TEST_P(DeviceCheck, TwoImagesOfTheModelAndFailedShowsBothVersionsOnly) {
    add_image("a.bin", 256);
    add_image("b.bin", 320);
    FlashDevice device(std::vector<std::uint8_t>(256),
                       FlashPlan{.mode = [](std::size_t) { return ModeUpdate::Failed; }});
    start_and_plug(device.port());
    ASSERT_TRUE(engine.wait_for([&](const Record& r) { return r.version.size() == 2; }));
    wait_until_served();
    const auto record = engine.record();
    EXPECT_EQ(record.version, (Texts{"21.1.5 -> 21.3.28", "21.1.5 -> 21.3.28"}));
    EXPECT_EQ(record.status, pick<Texts>(GetParam(),
                                         {"Connect to : " + device.port(), "Connected",
                                          "Waiting for connect New device."},
                                         {"Connect to " + device.port()}));
    EXPECT_TRUE(record.progress.empty());
}

// Runs each DeviceCheck test once for each face; the fixture passes GetParam() to the harness, and
// pick uses it to select the expected texts.
INSTANTIATE_TEST_SUITE_P(Faces, DeviceCheck, testing::Values(FaceKind::Terminal, FaceKind::Window),
                         face_name);

}  // namespace
