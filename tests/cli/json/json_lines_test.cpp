// The machine interface's lines as tables of facts -> JSON lines.

#include "json/json_lines.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "service_script.hpp"

namespace cli::json {
namespace {

using updater_test::at_ms;
using updater_test::ServiceScript;

// Feeds service events to JsonLines and compares the text it produces line by line with literal
// JSON. lines_of does this for every test with a new JsonLines, so pacing and records start afresh
// each time. The table covers single facts, the progress test covers how lines are thinned out
// over event time, and the last test folds the same events through a Recorder to obtain the record
// line it expects. The stamp below goes into both sides of that comparison.
const updater::record::Stamp bench{"bench-3", "velkar_updater_cli", "0.2.0"};
constexpr const char* port = "/dev/ttyUSB0";
// The wall clock of the scripts at 0 ms.
constexpr const char* start_time = R"("time":"2026-05-28T20:26:40Z")";

// Takes all events first and the text once at the end, then splits it, so the result keeps the
// order of writing but not which event caused which line. An event that writes nothing leaves no
// trace.
std::vector<std::string> lines_of(const std::vector<updater::ServiceEvent>& events) {
    JsonLines json(bench);
    for (const auto& event : events) json.take(event);
    std::vector<std::string> lines;
    std::istringstream text(json.take_text());
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

struct LinesCase {
    std::string name;
    std::vector<updater::ServiceEvent> events;
    std::vector<std::string> lines;
};

void PrintTo(const LinesCase& c, std::ostream* out) { *out << c.name; }

class FactLines : public ::testing::TestWithParam<LinesCase> {};

// The whole list is compared, so an extra line fails as surely as a missing one; the case of inner
// steps expects no lines at all.
TEST_P(FactLines, AreTheseObjects) { EXPECT_EQ(lines_of(GetParam().events), GetParam().lines); }

// The time and port members shared by the lines about a port, without a comma at either end. It is
// built at run time and must stay above the table that uses it.
const std::string at_port = std::string(start_time) + R"(,"port":"/dev/ttyUSB0")";

INSTANTIATE_TEST_SUITE_P(
    Facts, FactLines,
    ::testing::Values(
        LinesCase{
            "port_appeared_with_its_socket_and_label",
            {at_ms(0, port, updater::Opening{"A1B2", "0403", "6001", "1-1.3", "Bay \"7\"\x01"})},
            {R"({"event":"port_appeared",)" + at_port +
             R"(,"socket":"1-1.3","label":"Bay \"7\"\u0001","usb_serial":"A1B2",)"
             R"("usb_vendor":"0403","usb_product":"6001"})"}},
        LinesCase{"unknown_socket_and_serial_are_null",
                  {at_ms(0, port, updater::Opening{})},
                  {R"({"event":"port_appeared",)" + at_port +
                   R"(,"socket":null,"label":null,"usb_serial":null,"usb_vendor":null,)"
                   R"("usb_product":null})"}},
        LinesCase{"identified_and_image_chosen",
                  {at_ms(0, port, updater_test::identified()),
                   at_ms(0, port, updater_test::image_chosen())},
                  {R"({"event":"identified",)" + at_port +
                       R"(,"model":"VelkarDroneP5","device_version":"21.1.5","mode":"Ready"})",
                   R"({"event":"image_chosen",)" + at_port +
                       R"(,"file":"firmware/p5.bin","version":"21.3.28","sha256":")" +
                       std::string(64, 'a') + R"(","blocks":2560})"}},
        LinesCase{"a_file_name_that_is_not_utf8_stays_strict_json",
                  {at_ms(0, port, updater::ImageChosen{"firmware/p\xff.bin", {}, "", 2})},
                  {R"({"event":"image_chosen",)" + at_port +
                   R"(,"file":"firmware/p\u00ff.bin","version":"21.1.1","sha256":null,)"
                   R"("blocks":2})"}},
        LinesCase{"program_facts_name_no_port",
                  {at_ms(0, "", updater::RecordsOff{"/var/log/x: Permission denied"}),
                   at_ms(0, "", updater::RecordsElsewhere{"/home/a/u.jsonl", "read-only"}),
                   at_ms(0, "", updater::LabelsOff{"no such file"}),
                   at_ms(0, "", updater::MetricsOff{"cannot replace /m.prom: Read-only"}),
                   at_ms(0, "", updater::FolderEmpty{true})},
                  {std::string(R"({"event":"records_off",)") + start_time +
                       R"(,"why":"/var/log/x: Permission denied",)"
                       R"("text":"Update records are off: /var/log/x: Permission denied"})",
                   std::string(R"({"event":"records_elsewhere",)") + start_time +
                       R"(,"path":"/home/a/u.jsonl","why":"read-only",)"
                       R"("text":"Update records go to /home/a/u.jsonl: read-only"})",
                   std::string(R"({"event":"labels_off",)") + start_time +
                       R"(,"why":"no such file","text":"Hub socket labels are off: no such file"})",
                   std::string(R"({"event":"metrics_off",)") + start_time +
                       R"(,"why":"cannot replace /m.prom: Read-only",)"
                       R"("text":"Metrics are off: cannot replace /m.prom: Read-only"})",
                   std::string(R"({"event":"folder_empty",)") + start_time + R"(,"empty":true})"}},
        LinesCase{"the_engine_inner_steps_are_not_told",
                  {at_ms(0, port, updater::LocationAsked{}),
                   at_ms(0, port, updater::Located{talvex::protocol::UpdateLocation{0}}),
                   at_ms(0, port, updater::LocationDone{}), at_ms(0, port, updater::FirstBlock{}),
                   at_ms(0, "", updater::PortCount{3})},
                  {}}),
    talvex::testing_support::CaseName());

// Progress as the device asks, at most one line a port within 250 ms; each port paced alone.
TEST(Progress, AtMostFourLinesASecondPerPort) {
    // Two ports ask every 50 ms from 0 to 1000 ms, which makes 21 requests each and 42 in all. The
    // times live in the events, so the test itself does not wait.
    std::vector<updater::ServiceEvent> events;
    for (int ms = 0; ms <= 1000; ms += 50) {
        // The block number grows with time, 100 per step, so each line shows which request it came
        // from: block 500 is the one at 250 ms. The largest, 2000, fits in 16 bits.
        const auto index = static_cast<std::uint16_t>(ms * 2);
        events.push_back(at_ms(ms, port, updater::Asked{index, 2560, 0}));
        events.push_back(at_ms(ms, "/dev/ttyUSB1", updater::Asked{index, 2560, 0}));
    }
    std::vector<std::string> told;
    for (const auto& line : lines_of(events)) {
        if (line.find("ttyUSB0") != std::string::npos) told.push_back(line);
    }
    const auto progress = [](int ms, const char* block, const char* percent) {
        // The clock is printed in whole seconds, so the lines at 0, 250, 500 and 750 ms all read
        // 40Z and only the one at 1000 ms reads 41Z.
        return std::string(R"({"event":"progress","time":"2026-05-28T20:26:)") +
               (ms < 1000 ? "40Z" : "41Z") + R"(","port":"/dev/ttyUSB0","block":)" + block +
               R"(,"of":2560,"percent":)" + percent + "}";
    };
    // A request exactly 250 ms after the last line told is told again, hence five lines. The
    // percentage is block / 2560 with two decimals: 500 gives 19.53125 and prints as 19.53, and
    // 2000 gives 78.125 and is expected as 78.12, not 78.13.
    EXPECT_EQ(told, (std::vector<std::string>{
                        progress(0, "0", "0.00"), progress(250, "500", "19.53"),
                        progress(500, "1000", "39.06"), progress(750, "1500", "58.59"),
                        progress(1000, "2000", "78.12")}));
    // Five lines for each of the two ports. With one shared pace, the second port's request at the
    // same moment would have been held back.
    EXPECT_EQ(lines_of(events).size(), 10u);
}

// A service's end: its ended line, then the record line the record file gets, stamped.
TEST(Ended, IsFollowedByTheStampedRecordLine) {
    // The service is identified at 0 ms and stopped at 3000 ms, so the ended line carries the
    // start time plus three seconds, 20:26:43.
    auto events = ServiceScript(port, updater::Opening{"", "", "", "1-1.3", "A1"})
                      .identified_at(0)
                      .ended(3000, updater::Ending::Stopped)
                      .events();
    const auto lines = lines_of(events);
    // Stops the test before size() - 2 could wrap round to a huge index on a list with fewer than
    // two lines.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2],
              R"({"event":"ended","time":"2026-05-28T20:26:43Z","port":"/dev/ttyUSB0",)"
              R"("ending":"stopped","outcome":"Update stopped","completed":false,"resends":0})");
    // Builds the expected record independently of JsonLines: the Recorder folds the same events
    // and hands the finished record to this callback, which stamps it and compares.
    updater::record::Recorder folded([&](const updater::ServiceRecord& record) {
        std::string object = updater::record::to_json_line(stamped(record, bench));
        // The last character of the record's line is dropped because the object is nested here,
        // with the outer closing brace following it directly.
        object.pop_back();
        EXPECT_EQ(lines.back(),
                  R"({"event":"record","port":"/dev/ttyUSB0","record":)" + object + "}");
        EXPECT_NE(object.find(R"("host":"bench-3")"), std::string::npos) << object;
    });
    // The callback runs from within these calls, so lines must already be filled and stay alive
    // until the loop is done.
    for (const auto& event : events) folded.take(event);
}

}  // namespace
}  // namespace cli::json
