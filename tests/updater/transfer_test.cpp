/*
 * Runs the whole updater engine against a scripted flash device and checks both what the device
 * receives and what the engine reports, on the terminal and window faces. A test puts an image in
 * the firmware folder, builds a device with a plan, starts the engine and only then adds the
 * device's port. Reports gather in a record that tests poll, since the engine works while they
 * wait. Images go out in 16-byte blocks, two to an update, so indexes normally rise by 2. Interval
 * and limit cases move the engine's clock forward instead of waiting out the time.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <regex>

#include "engine_harness.hpp"
#include "expectations.hpp"
#include "flash_device.hpp"
#include "talvex/sha256.hpp"

namespace {

using namespace updater_test;
using talvex::system::ModelNumber;
using talvex::system::ModeUpdate;
using Texts = std::vector<std::string>;
using namespace std::chrono_literals;

// Reports write a version as major.minor.build, so this one reads 21.3.28.
constexpr talvex::system::Version image_version{.build = 28, .minor = 3, .major = 21};
// The device's closing message still carries version 21.1.5, the one before the arrow in the
// version report "21.1.5 -> 21.3.28".
const std::string complete_text =
    "Received InformationInformation { mode_update: Complete, model_number: VelkarDroneP5, "
    "version: "
    "Version { build: 5, minor: 1, major: 21 }, year: 2021, month: 1, day: 1 }";

class Transfer : public testing::TestWithParam<FaceKind> {
protected:
    Transfer() : engine(GetParam()) {}

    // The returned bytes are the yardstick of each test: the device is built with them, and the
    // updates it received are compared with them. Call this before start_and_plug, so that the
    // image is in the folder when the engine starts.
    std::vector<std::uint8_t> add_image(std::size_t size) {
        return engine.install.add_image("p5.bin", ModelNumber::VelkarDroneP5, image_version, size);
    }
    // The port is added only once the engine has listed the ports without it, so it turns up as
    // newly plugged in. A failed ASSERT here leaves this helper only; the test body carries on.
    void start_and_plug(const std::string& port) {
        engine.start();
        ASSERT_TRUE(engine.wait_for_listings(2));  // the snapshot and one poll
        engine.set_ports({port});
    }
    // The predicate looks at the device and ignores the record. It holds for count or more, so a
    // test that needs an exact number checks it separately afterwards.
    bool wait_for_updates(const FlashDevice& device, std::size_t count) {
        return engine.wait_for([&](const Record&) { return device.updates().size() >= count; });
    }
    // The transfer is over and the engine is polling the port list again.
    void wait_until_transfer_ended() {
        if (GetParam() == FaceKind::Terminal) {
            ASSERT_TRUE(engine.wait_for_status("Waiting for connect New device."));
        } else {
            // The terminal face announces its return to waiting with a status text; here the port
            // listings serve as the sign instead.
            ASSERT_TRUE(engine.wait_for_listings(2));
        }
    }
    bool terminal() const { return GetParam() == FaceKind::Terminal; }

    // A fixture member, so it is built anew for each test and face, and it outlives the devices
    // declared in the test bodies.
    EngineHarness engine;
};

TEST_P(Transfer, CompleteUpdateReportsEveryStepAndDeliversTheImageByteForByte) {
    const auto image = add_image(4'096);
    FlashDevice device(image, FlashPlan{});
    start_and_plug(device.port());
    ASSERT_TRUE(engine.wait_for_status("Update Complete"));
    ASSERT_TRUE(engine.wait_for_listings(2));  // the cycle after the update has begun
    const auto record = engine.record();
    const auto& port = device.port();

    EXPECT_TRUE(device.holds_image());
    EXPECT_TRUE(every_update_belongs(image, device.updates()));
    EXPECT_EQ(device.update_indexes().at(0), 0);
    // A device answering Ready at once is served without waiting out the 1200 ms window.
    const auto heard = device.line().heard();
    const auto first_location_request =
        std::find_if(heard.begin(), heard.end(), [](const Heard& h) {
            const auto* request = std::get_if<talvex::protocol::Request>(&h.data);
            return request != nullptr &&
                   request->data_type == talvex::protocol::DataType::UpdateLocation;
        });
    // Position in what the device heard stands in for time. At one request every 1.5625 ms a full
    // window would hold 769 information requests, so a location request among the first 100 shows
    // that the window was cut short.
    EXPECT_LT(first_location_request - heard.begin(), 100);

    EXPECT_EQ(record.model, Texts{"VelkarDroneP5"});
    EXPECT_EQ(record.version, Texts{"21.1.5 -> 21.3.28"});
    // 4,096 bytes are 256 blocks, the middle number of the location text. The last number, which
    // the terminal adds, is the whole percentage reached.
    EXPECT_EQ(without_time_texts(record.status),
              pick<Texts>(GetParam(),
                          {"Connect to : " + port, "Connected",
                           "UpdateLocationUpdateLocation { index_block_next: 0 } / 256 / 0",
                           "Check update location", "Transfer first block", complete_text,
                           "Update Complete"},
                          {"Connect to " + port, "Update Complete"}));
    // The terminal gives a percentage with two decimals, the window whole thousandths of a
    // percent, so the end is "100" on one and "100000" on the other.
    const std::regex progress_form(terminal() ? R"(\d+\.\d\d)" : R"(\d+)");
    ASSERT_FALSE(record.progress.empty());
    // The last entry is left out because the terminal's closing "100" has no decimals and would
    // not match the form.
    for (std::size_t i = 0; i + 1 < record.progress.size(); ++i) {
        EXPECT_TRUE(std::regex_match(record.progress[i], progress_form)) << record.progress[i];
    }
    EXPECT_EQ(record.progress.back(), terminal() ? "100" : "100000");
    if (terminal()) {
        // run returns just after its last report: wait for it rather than race it.
        ASSERT_TRUE(engine.wait_for([](const Record& r) { return !r.run_results.empty(); }));
        // The local record is a copy taken before this wait and may lack the result of run, so the
        // harness is asked again.
        EXPECT_EQ(engine.record().run_results, std::vector<bool>{true});
        EXPECT_TRUE(record.trace.empty());
    } else {
        EXPECT_EQ(record.progress.at(0), "0");  // the index named in the location window
        const Texts expected_tail{
            "Number of serialport: 1",
            "Connect to : " + port,
            "Connected",
            "Received InformationInformation { mode_update: Ready, model_number: "
            "VelkarDroneP5, version: Version { build: 5, minor: 1, major: 21 }, "
            "year: 2021, month: 1, day: 1 }",
            "Check UpdateLocation",
            "UpdateLocationUpdateLocation { index_block_next: 0 } / 256",
            "Check update location",
            "Transfer first block",
            complete_text};
        ASSERT_GE(record.trace.size(), expected_tail.size());
        // Only the end of the trace is compared, as polls before the device was plugged in may
        // have left lines of their own. The size check above keeps the subtraction from reaching
        // before the first line.
        EXPECT_EQ(Texts(record.trace.end() - expected_tail.size(), record.trace.end()),
                  expected_tail);
    }
}

TEST_P(Transfer, FirstLocationIsOnlyReportedAndBlockZeroGoesFirst) {
    const auto image = add_image(4'096);
    // The device names block 120 first although it has received nothing. 120 of 256 blocks is
    // 46.875 percent, which the terminal text cuts to 46 and the window reports as 46875.
    FlashDevice device(image, FlashPlan{.first_location = 120});
    start_and_plug(device.port());
    ASSERT_TRUE(engine.wait_for_status("Update Complete"));
    const auto record = engine.record();
    // Had the engine started from the index named, the first update would be 120 and the blocks
    // before it would have been passed over.
    EXPECT_EQ(device.update_indexes().at(0), 0);
    EXPECT_TRUE(device.holds_image());
    if (terminal()) {
        EXPECT_TRUE(contains(record.status,
                             "UpdateLocationUpdateLocation { index_block_next: 120 } / 256 / 46"));
    } else {
        EXPECT_TRUE(
            contains(record.trace, "UpdateLocationUpdateLocation { index_block_next: 120 } / 256"));
        EXPECT_EQ(record.progress.at(0), "46875");
    }
}

TEST_P(Transfer, RepeatedIndexWaitsForTheResendIntervalThenRepeatsTheSameUpdate) {
    const auto image = add_image(1'024);
    // Declared before the device because the detour holds a reference to it, so it must outlive
    // the device.
    std::atomic<int> repeats{0};
    // A detour gets the index of the update just received and returns the block to ask for next;
    // nullopt lets the device carry on in its normal order.
    FlashDevice device(
        image, FlashPlan{.detour = [&repeats](std::uint16_t index) -> std::optional<std::uint16_t> {
            // Asks twice more for the block it was just sent, then carries on.
            if (index == 4 && repeats < 2) {
                ++repeats;
                return std::uint16_t{4};
            }
            return std::nullopt;
        }});
    start_and_plug(device.port());
    // Update 4 is the third to go out, after 0 and 2. Its first repeat makes four updates and the
    // second five, so each pass checks the count before a resend and then moves the clock past the
    // 2,000 ms interval to release it.
    for (std::size_t sent = 3; sent <= 4; ++sent) {
        ASSERT_TRUE(wait_for_updates(device, sent));
        // The clock has not moved on: nothing more goes out however long the device waits.
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(device.updates().size(), sent);
        engine.clock.advance(2'001ms);
    }
    ASSERT_TRUE(engine.wait_for_status("Update Complete"));
    const auto indexes = device.update_indexes();
    EXPECT_EQ(std::vector<std::uint16_t>(indexes.begin(), indexes.begin() + 6),
              (std::vector<std::uint16_t>{0, 2, 4, 4, 4, 6}));
    // The update record counts the two repeats the resend rule sent, and no answer to a request.
    ASSERT_TRUE(engine.wait_for([](const Record& r) { return !r.services.empty(); }));
    const auto service = engine.record().services.at(0);
    EXPECT_EQ(service.resends, 2u);
    EXPECT_EQ(service.outcome, "Update Complete");
    EXPECT_EQ(service.port, device.port());
    EXPECT_EQ(service.model, "VelkarDroneP5");
    EXPECT_EQ(service.image_file, (engine.install.firmware() / "p5.bin").string());
    EXPECT_EQ(service.image_version, "21.3.28");
    EXPECT_EQ(service.image_sha256, talvex::sha256_hex(image));
    EXPECT_TRUE(every_update_belongs(image, device.updates()));
    EXPECT_TRUE(device.holds_image());
}

TEST_P(Transfer, GoingBackIsAnsweredAtOnce) {
    const auto image = add_image(1'024);
    std::atomic<bool> went_back{false};
    FlashDevice device(
        image,
        FlashPlan{.detour = [&went_back](std::uint16_t index) -> std::optional<std::uint16_t> {
            // The index is tested first, so the flag is set only when update 6 arrives, and the
            // step back happens once.
            if (index == 6 && !went_back.exchange(true)) return std::uint16_t{2};
            return std::nullopt;
        }});
    start_and_plug(device.port());
    ASSERT_TRUE(engine.wait_for_status("Update Complete"));
    const auto indexes = device.update_indexes();
    // A step back differs from the last index sent, so it needs no resend interval; waiting one
    // out would show as a second 6 before the 2. Blocks 4 to 7 had already gone out, and the
    // device then asks for 8.
    EXPECT_EQ(std::vector<std::uint16_t>(indexes.begin(), indexes.begin() + 6),
              (std::vector<std::uint16_t>{0, 2, 4, 6, 2, 8}));
    EXPECT_TRUE(every_update_belongs(image, device.updates()));
}

// The device asks for block 9 of a 100-byte image (7 blocks, the last one short). The image has
// no bytes there, so nothing may go out under index 9: the engine keeps its last update and
// repeats it, under its own index, once the resend interval is over.
TEST_P(Transfer, BlockPastTheEndIsNeverAnsweredWithAnotherBlocksBytes) {
    const auto image = add_image(100);
    std::atomic<bool> asked_past_end{false};
    FlashDevice device(
        image,
        FlashPlan{.detour = [&asked_past_end](std::uint16_t index) -> std::optional<std::uint16_t> {
            if (index == 6 && !asked_past_end.exchange(true)) return std::uint16_t{9};
            return std::nullopt;
        }});
    start_and_plug(device.port());
    // Seven blocks go out as updates 0, 2, 4 and 6, the last holding only block 6, so four updates
    // are all there is to send before the request for block 9.
    ASSERT_TRUE(wait_for_updates(device, 4));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(device.updates().size(), 4u);
    engine.clock.advance(2'001ms);
    ASSERT_TRUE(engine.wait_for_status("Update Complete"));
    EXPECT_EQ(device.update_indexes(), (std::vector<std::uint16_t>{0, 2, 4, 6, 6}));
    EXPECT_TRUE(every_update_belongs(image, device.updates()));
    EXPECT_TRUE(device.holds_image());
}

TEST_P(Transfer, GivesUpAtTheTransferLimitWhileBlocksStillFlow) {
    const auto image = add_image(256);
    FlashDevice device(
        image, FlashPlan{.detour = [](std::uint16_t index) -> std::optional<std::uint16_t> {
                             // The 256-byte image has 16 blocks, so after 14 comes 0 again. Each
                             // request names a new index and is answered without a resend, which
                             // keeps the blocks flowing until the limit.
                             return static_cast<std::uint16_t>((index + 2) %
                                                               16);  // round and round, never done
                         },
                         .completes = false});
    start_and_plug(device.port());
    // One round is eight updates, so 50 of them prove that the device has gone round more than six
    // times before the clock jumps.
    ASSERT_TRUE(wait_for_updates(device, 50));
    engine.clock.advance(300'001ms);
    wait_until_transfer_ended();
    const auto record = engine.record();
    EXPECT_FALSE(contains(record.status, "Update Complete"));
    EXPECT_TRUE(every_update_belongs(image, device.updates()));
    if (terminal()) {
        // No result means that run has not returned: after a transfer that failed, the terminal
        // goes back to waiting for a device.
        EXPECT_TRUE(record.run_results.empty());
    }
}

TEST_P(Transfer, UnpluggedInMidTransferThenPluggedInAgainIsServedFromTheStart) {
    const auto image = add_image(2'048);
    FlashDevice first(image, FlashPlan{.unplug_at = 20});
    start_and_plug(first.port());
    // Updates 0, 2 and so on up to 20 make eleven, the last being the one at which the device
    // unplugs. The image has 128 blocks, so most of it is still missing.
    ASSERT_TRUE(wait_for_updates(first, 11));
    engine.set_ports({});
    // The hang-up ends the service at once, long before the transfer limit.
    wait_until_transfer_ended();
    // Lets the engine list the ports while none is there, so that the second device counts as a
    // new arrival even if it gets the same port name.
    ASSERT_TRUE(engine.wait_for_listings(2));
    EXPECT_FALSE(first.holds_image());
    if (terminal()) {
        const auto ended = engine.record().status;
        EXPECT_EQ(Texts(ended.end() - 2, ended.end()),
                  (Texts{"Device disconnected", "Waiting for connect New device."}));
    } else {
        EXPECT_TRUE(contains(engine.record().trace, "Device disconnected"));
    }

    FlashDevice again(image, FlashPlan{});
    engine.set_ports({again.port()});
    ASSERT_TRUE(engine.wait_for_status("Update Complete"));
    EXPECT_TRUE(again.holds_image());
    EXPECT_EQ(again.update_indexes().at(0), 0);
    const auto record = engine.record();
    EXPECT_EQ(record.model, (Texts{"VelkarDroneP5", "VelkarDroneP5"}));
    if (terminal()) {
        EXPECT_EQ(std::count(record.status.begin(), record.status.end(), "Connected"), 2);
    } else {
        EXPECT_TRUE(contains(record.trace, "Number of serialport: 0"));
    }
}

// About one frame in a hundred lost or damaged each way: each loss costs one resend interval,
// and the image still arrives byte for byte.
TEST_P(Transfer, LineFaultsBothWaysAreMadeUpForByTheResendRule) {
    const auto image = add_image(4'800);
    std::atomic<int> device_frames{0}, engine_chunks{0}, faults_out{0}, faults_in{0};
    const auto damage = [](std::vector<std::uint8_t> bytes) {
        // The XOR with a non-zero value always changes the byte. Chunks of seven bytes or fewer
        // pass unaltered.
        if (bytes.size() > 7) bytes[7] ^= 0x5A;
        return bytes;
    };
    ScriptedDevice::LineFault outgoing = [&](std::vector<std::uint8_t> frame) {
        const int n = ++device_frames;
        if (n % 100 != 50) return frame;
        ++faults_out;
        // Of the device's frames, numbers 50 and 250 vanish, the empty vector standing for a lost
        // frame, while number 150 arrives damaged.
        return n % 200 == 50 ? std::vector<std::uint8_t>{} : damage(std::move(frame));
    };
    ScriptedDevice::LineFault incoming = [&](std::vector<std::uint8_t> chunk) {
        if (++engine_chunks % 100 != 60) return chunk;
        ++faults_in;
        return damage(std::move(chunk));
    };
    FlashDevice device(image, FlashPlan{}, outgoing, incoming);
    start_and_plug(device.port());
    // The longer time limit leaves room for several resend intervals on top of the transfer
    // itself.
    ASSERT_TRUE(engine.wait_for_status("Update Complete", 60s));
    // 4,800 bytes need 150 updates, each answered by the device, so its frames 50 and 150 are both
    // reached. These counts guard against a run that passes because no fault ever struck.
    EXPECT_GE(faults_out, 2);
    EXPECT_GE(faults_in, 1);
    EXPECT_TRUE(device.holds_image());
    EXPECT_TRUE(every_update_belongs(image, device.updates()));
}

// Runs each Transfer test once per face; where the reports differ, the tests branch on the
// parameter.
INSTANTIATE_TEST_SUITE_P(Faces, Transfer, testing::Values(FaceKind::Terminal, FaceKind::Window),
                         face_name);

// An empty folder: "No firmware files" once, a cycle at the poll pace, and an image copied in
// later is picked up without a restart.
TEST(TerminalCycle, EmptyFolderIsReportedOnceAndALaterImageIsPickedUp) {
    EngineHarness engine(FaceKind::Terminal);
    engine.start();
    // With no image run keeps returning false, so five results beside a single status text show
    // that the message is not repeated with each cycle.
    ASSERT_TRUE(engine.wait_for([](const Record& r) { return r.run_results.size() >= 5; }));
    auto record = engine.record();
    EXPECT_EQ(record.status, Texts{"No firmware files"});
    EXPECT_EQ(std::count(record.run_results.begin(), record.run_results.end(), true), 0);

    const auto image =
        engine.install.add_image("p5.bin", ModelNumber::VelkarDroneP5, image_version, 512);
    ASSERT_TRUE(engine.wait_for_listings(3));  // the snapshot and polls of a cycle with the image
    FlashDevice device(image, FlashPlan{});
    engine.set_ports({device.port()});
    ASSERT_TRUE(engine.wait_for_status("Update Complete"));
    EXPECT_TRUE(device.holds_image());
    EXPECT_EQ(engine.record().status.at(0), "No firmware files");
}

}  // namespace
