// The update record folded from a service's facts: the same ending in the record as in the
// events, whatever ended the service.
#include "updater/recorder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>

#include "case_name.hpp"
#include "scripted_service.hpp"
#include "updater/update_record.hpp"

namespace {

using namespace updater_test;
using namespace std::chrono_literals;
using updater::Ending;
using updater::ServiceEvent;
using updater::ServiceRecord;
using Wall = std::chrono::system_clock::time_point;

// The name does two jobs: it labels the row and is also the text that ending_name must return, so
// renaming a row changes what the test expects.
struct WordsCase {
    std::string name;
    // GoogleTest finds this through argument-dependent lookup when it prints a parameter; without
    // it a failure would show the row as raw bytes.
    friend void PrintTo(const WordsCase& row, std::ostream* out) { *out << row.name; }
    Ending ending;
    std::string text;
};

class EndingWords : public testing::TestWithParam<WordsCase> {};

// The text alone does not identify an ending: time_limit and not_completed both read "Update not
// completed", and port_in_use shares its text with failed_to_connect. The name is what keeps such
// pairs apart.
TEST_P(EndingWords, NameAndTextOfEachEnding) {
    EXPECT_EQ(updater::ending_name(GetParam().ending), GetParam().name);
    EXPECT_EQ(updater::ending_text(GetParam().ending), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Every, EndingWords,
    testing::Values(
        WordsCase{"completed", Ending::Completed, "Update Complete"},
        WordsCase{"already_complete", Ending::AlreadyComplete, "Update Complete"},
        WordsCase{"early_complete", Ending::EarlyComplete, "Device said Complete early"},
        WordsCase{"application_mode", Ending::ApplicationMode, "Reconnect with bootloader mode"},
        WordsCase{"no_image_for_model", Ending::NoImageForModel,
                  "Can't find available firmware file"},
        WordsCase{"no_answer", Ending::NoAnswer, "No answer from the device"},
        WordsCase{"unknown_model", Ending::UnknownModel, "Unknown device model"},
        WordsCase{"failed_to_connect", Ending::FailedToConnect, "Failed to Connect"},
        WordsCase{"port_in_use", Ending::PortInUse, "Failed to Connect"},
        WordsCase{"disconnected", Ending::Disconnected, "Device disconnected"},
        WordsCase{"time_limit", Ending::TimeLimit, "Update not completed"},
        WordsCase{"not_completed", Ending::NotCompleted, "Update not completed"},
        WordsCase{"stopped", Ending::Stopped, "Update stopped"}),
    talvex::testing_support::CaseName());

// Both clocks come from the one offset, so they cannot disagree. The wall clock starts at
// 1,700,000,000 s, which is 2023-11-14T22:13:20Z; an event at 1,000 ms is thus stamped 22:13:21.
ServiceEvent event(const std::string& port, std::int64_t at_ms, updater::Fact fact) {
    return ServiceEvent{
        port, std::chrono::milliseconds(at_ms),
        Wall(std::chrono::seconds(1'700'000'000) + std::chrono::milliseconds(at_ms)),
        std::move(fact)};
}

// Each fact adds its part to a record held open for the port, and the callback gets that record
// when Ended arrives.
TEST(Recorder, FoldsAServiceIntoOneRecordAtItsEnd) {
    std::vector<ServiceRecord> records;
    updater::record::Recorder recorder([&](const ServiceRecord& r) { records.push_back(r); });
    recorder.take(event("/dev/ttyUSB0", 1'000,
                        updater::Opening{.usb_serial = "A1B2",
                                         .usb_vendor = "0483",
                                         .usb_product = "5740",
                                         .socket = "1.3",
                                         .socket_label = "A1"}));
    recorder.take(event("/dev/ttyUSB0", 1'010, updater::Connected{}));
    recorder.take(event("/dev/ttyUSB0", 1'020,
                        updater::Identified{.model = talvex::system::ModelNumber::VelkarDroneP5,
                                            .device_version = {.build = 5, .minor = 1, .major = 21},
                                            .mode = talvex::system::ModeUpdate::Ready}));
    recorder.take(event("/dev/ttyUSB0", 1'030,
                        updater::ImageChosen{.file = "/firmware/p5.bin",
                                             .version = {.build = 28, .minor = 3, .major = 21},
                                             .sha256 = "ab",
                                             .block_count = 256}));
    // Progress within the transfer must not hand out a record; the check for an empty list comes
    // after this fact and before the end for that reason.
    recorder.take(event("/dev/ttyUSB0", 2'000, updater::Asked{.index = 4, .of = 256}));
    EXPECT_TRUE(records.empty());
    // The duration runs from Opening to Ended: 13,346 - 1,000 = 12,346 ms, written as 12.346
    // seconds. The wall time of the end is 22:13:33.346, and the line drops the fraction.
    recorder.take(event("/dev/ttyUSB0", 13'346, updater::Ended{Ending::Completed, 2}));
    ASSERT_EQ(records.size(), 1u);
    // Host and program are null because no fact carries them. Versions are written major, minor,
    // build, so build 5, minor 1, major 21 becomes "21.1.5".
    EXPECT_EQ(updater::record::to_json_line(records[0]),
              "{\"time\":\"2023-11-14T22:13:21Z\",\"ended\":\"2023-11-14T22:13:33Z\","
              "\"host\":null,\"program\":null,\"program_version\":null,"
              "\"port\":\"/dev/ttyUSB0\",\"socket\":\"1.3\",\"socket_label\":\"A1\","
              "\"usb_serial\":\"A1B2\",\"usb_vendor\":\"0483\",\"usb_product\":\"5740\","
              "\"model\":\"VelkarDroneP5\",\"device_version\":\"21.1.5\","
              "\"image_file\":\"/firmware/p5.bin\",\"image_version\":\"21.3.28\","
              "\"image_sha256\":\"ab\",\"outcome\":\"Update Complete\","
              "\"ending\":\"completed\",\"seconds\":12.346,\"resends\":2}\n");
}

TEST(Recorder, KeepsThePortsApartAndPassesOverFactsOfNoService) {
    std::vector<ServiceRecord> records;
    updater::record::Recorder recorder([&](const ServiceRecord& r) { records.push_back(r); });
    // This fact names no port, so it must neither open a record nor disturb one.
    recorder.take(event("", 0, updater::PortCount{2}));
    // An end without an Opening before it yields no record, which is why three records, not four,
    // are expected below.
    recorder.take(event("/dev/ttyUSB1", 0, updater::Ended{Ending::Stopped, 0}));  // never opened
    recorder.take(event("/dev/ttyUSB0", 0, updater::Opening{}));
    recorder.take(event("/dev/ttyUSB1", 5, updater::Opening{}));
    // Falls between the Opening and the end of ttyUSB1, so a model stored without regard to the
    // port would show up in the record of ttyUSB1.
    recorder.take(event("/dev/ttyUSB0", 10,
                        updater::Identified{.model = talvex::system::ModelNumber::VelkarDroneP5}));
    // Records come out in the order the services end, not the order they open: ttyUSB1 opened
    // second but ends first. It ran 1,206 - 5 = 1,201 ms, hence 1.201 seconds.
    recorder.take(event("/dev/ttyUSB1", 1'206, updater::Ended{Ending::NoAnswer, 0}));
    recorder.take(event("/dev/ttyUSB0", 2'000, updater::Ended{Ending::Stopped, 1}));
    // A second Opening on the same port starts from a blank record; the model identified in the
    // first service must not carry over, so the third record has none.
    recorder.take(event("/dev/ttyUSB0", 3'000, updater::Opening{}));  // served again
    recorder.take(event("/dev/ttyUSB0", 3'500, updater::Ended{Ending::Disconnected, 0}));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].port, "/dev/ttyUSB1");
    EXPECT_EQ(records[0].ending, "no_answer");
    EXPECT_EQ(records[0].outcome, "No answer from the device");
    EXPECT_EQ(records[0].model, "");
    EXPECT_DOUBLE_EQ(records[0].seconds, 1.201);
    EXPECT_EQ(records[1].port, "/dev/ttyUSB0");
    EXPECT_EQ(records[1].ending, "stopped");
    EXPECT_EQ(records[1].model, "VelkarDroneP5");
    EXPECT_EQ(records[2].ending, "disconnected");
    EXPECT_EQ(records[2].model, "");
}

// `journalctl -p warning` lists every device left without its image, and only those.
TEST(Recorder, JournalPriorityIsWarningForEveryEndingButComplete) {
    // Syslog levels: 6 is informational and 4 is warning. A lower number is more severe, so a
    // filter at warning passes 4 and holds back 6.
    const std::vector<std::pair<Ending, std::string>> priorities{
        {Ending::Completed, "PRIORITY=6"},       {Ending::AlreadyComplete, "PRIORITY=6"},
        {Ending::ApplicationMode, "PRIORITY=4"}, {Ending::NoImageForModel, "PRIORITY=4"},
        {Ending::NoAnswer, "PRIORITY=4"},        {Ending::FailedToConnect, "PRIORITY=4"},
        {Ending::PortInUse, "PRIORITY=4"},       {Ending::Disconnected, "PRIORITY=4"},
        {Ending::TimeLimit, "PRIORITY=4"},       {Ending::NotCompleted, "PRIORITY=4"},
        {Ending::Stopped, "PRIORITY=4"},
    };
    for (const auto& [ending, priority] : priorities) {
        std::vector<ServiceRecord> records;
        // A fresh recorder and list for each ending keep one case from leaving an open record or
        // an extra entry for the next.
        updater::record::Recorder recorder([&](const ServiceRecord& r) { records.push_back(r); });
        recorder.take(event("/dev/ttyUSB0", 0, updater::Opening{}));
        recorder.take(event("/dev/ttyUSB0", 10, updater::Ended{ending, 0}));
        ASSERT_EQ(records.size(), 1u);
        const auto fields = updater::record::journal_fields(records[0]);
        // The field is looked up by its whole text rather than by position, so this test does not
        // depend on the order of the journal fields.
        EXPECT_NE(std::find(fields.begin(), fields.end(), priority), fields.end())
            << updater::ending_name(ending);
    }
}

// The same ending in the events and the record, however the service ended.
struct EndCase {
    // Labels the row only; the expected name of the ending is held apart in record_ending, unlike
    // in WordsCase.
    std::string name;
    friend void PrintTo(const EndCase& row, std::ostream* out) { *out << row.name; }
    bool answers;                            // else the device is silent
    // Counted on the script's clock; without a value the device stays plugged in for the whole
    // service.
    std::optional<std::int64_t> gone_at_ms;  // the device is pulled out then
    Ending ending;
    std::string record_ending;
    std::string outcome;
};

class RecordedEnding : public testing::TestWithParam<EndCase> {};

TEST_P(RecordedEnding, IsTheEndingTheEventsTell) {
    // The detour returns 0 whatever it is given. With this plan neither answering row completes:
    // one runs into the time limit, the other is pulled out at 5,000 ms.
    FlashMemory memory(scripted_image(40'960).data,
                       FlashPlan{.detour = [](std::uint16_t) { return std::uint16_t{0}; }});
    ScriptedService service(GetParam().answers ? flashing(memory, 100ms) : nullptr);
    // Must be set before serve(), which plays the whole script through.
    if (GetParam().gone_at_ms)
        service.script.gone_at(std::chrono::milliseconds(*GetParam().gone_at_ms));
    std::vector<ServiceRecord> records;
    updater::record::Recorder recorder([&](const ServiceRecord& r) { records.push_back(r); });
    const auto end = service.serve();
    // serve() returns its ending instead of listing it among the events, so the Ended fact is
    // added by hand, under the port name the script uses and at the time its clock has reached.
    // Left out, the record would stay open and none would be handed over.
    service.events.push_back(
        {scripted_port, service.script.now(), {}, updater::Ended{end.ending, end.resends}});
    // The recorder sees the facts only now, in the order they were told, with the end last.
    for (const auto& each : service.events) recorder.take(each);
    EXPECT_EQ(end.ending, GetParam().ending);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].ending, GetParam().record_ending);
    EXPECT_EQ(records[0].outcome, GetParam().outcome);
    // Compared with what the service returned rather than a fixed number, so the two must agree
    // however many resends the script causes.
    EXPECT_EQ(records[0].resends, end.resends);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, RecordedEnding,
    testing::Values(EndCase{"SilentDevice", false, std::nullopt, Ending::NoAnswer, "no_answer",
                            "No answer from the device"},
                    EndCase{"TimeLimitedTransfer", true, std::nullopt, Ending::TimeLimit,
                            "time_limit", "Update not completed"},
                    EndCase{"UnpluggedDevice", true, 5'000, Ending::Disconnected, "disconnected",
                            "Device disconnected"}),
    talvex::testing_support::CaseName());

}  // namespace
