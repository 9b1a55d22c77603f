// The terminal program's words for the engine's facts: tables of event lists -> what the screen
// holds, the report intervals on the engine's clock, the rows of a bench and whole screens at
// several terminal sizes.

#include "presenter/terminal_presenter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "case_name.hpp"
#include "grid_text.hpp"
#include "service_script.hpp"
#include "updater/update_record.hpp"

namespace cli::presenter {
namespace {

using namespace updater_test;
using screen::testing::glyph_lines;
using screen::testing::style_lines;

using faces::RowTone;

// Feeds scripted engine events to a TerminalPresenter and compares what comes out at two depths.
// Some tests read the view itself: the single screen, rows, tones, notices and count. Others pass
// that view through lay_out and search the resulting lines of text or style letters at given
// terminal sizes. Scripts are built per port and joined into one list, and the presenter takes the
// events in list order, so the order inside a table entry matters as much as the times. Most
// tables share the same device, with 2,560 blocks and a first block at 2,402 ms.
constexpr const char* first_status = "Press any key to exit.";
// Expected under the reason whenever a device is left alone. It is compared as part of a whole
// screen and also as a line of laid-out text.
constexpr const char* waiting = "Waiting for connect New device.";

// Each call starts a new presenter, so nothing carries over between cases. The view is returned by
// value and stays valid after the local presenter is gone.
TerminalView fold(const std::vector<updater::ServiceEvent>& events) {
    TerminalPresenter presenter(first_status);
    for (const auto& event : events) presenter.take(event);
    return presenter.view();
}

// --- The single-device screen after a list of events.

struct SingleCase {
    std::string name;
    std::vector<updater::ServiceEvent> events;
    // Compared as a whole, so a text or tone left over from an earlier device makes the case fail.
    screen::SingleScreen screen;
};
void PrintTo(const SingleCase& c, std::ostream* out) { *out << c.name; }

// The label has one decimal, whereas percent_text(0, 2560) gives "0.00". The comparison can
// therefore tell a gauge that has not been touched from one that was reported at block 0.
const screen::GaugeValue empty_gauge{0.0, "0.0"};

// Only the mode varies between the cases, and it decides the words on the screen: Update reads
// "Device reports: updating" and Failed reads "Device reports: update failed".
updater::InformationReceived in_transfer(talvex::system::ModeUpdate mode) {
    return updater::InformationReceived{information(mode), true};
}

// The device connects and ends without ever being identified, so no model or versions reach the
// screen from this script. The port is fixed to /dev/ttyUSB0, which matters when the events are
// joined with those of another script for the same port.
ServiceScript left_alone(Ending ending) {
    ServiceScript script("/dev/ttyUSB0");
    script.add(0, updater::Connected{});
    return script.ended(1201, ending);
}

// Builds the written-out cases first and then appends one for each ending that leaves a device
// alone.
std::vector<SingleCase> single_cases() {
    const std::string p5 = "VelkarDroneP5";
    const std::string versions = "21.1.5 -> 21.3.28";
    // Gauge values are the block asked for over 2,560, times 100: 915 gives 35.7421875, 1,000
    // gives 39.0625 and 320 gives 12.5. These are exact in binary, so they can be compared for
    // equality. Times count from the first block: a request at 4,500 ms is 2,098 ms after 2,402
    // and reads 2 sec.
    std::vector<SingleCase> cases = {
        {"NothingYet",
         {},
         {"velkar_updater_cli", "Waiting for new device.", empty_gauge, first_status, ""}},
        {"Opening",
         ServiceScript("/dev/ttyUSB0").events(),
         {"", "", empty_gauge, "Connect to : /dev/ttyUSB0", ""}},
        {"Identified",
         ServiceScript("/dev/ttyUSB0").identified_at(0).events(),
         {p5, versions, empty_gauge, "Connected", ""}},
        {"Located",
         ServiceScript("/dev/ttyUSB0")
             .identified_at(0)
             .add(1201, updater::LocationAsked{})
             .add(1300, updater::Located{talvex::protocol::UpdateLocation{640}})
             .events(),
         {p5, versions, empty_gauge,
          "UpdateLocationUpdateLocation { index_block_next: 640 } / 2560 / 25", ""}},
        {"FirstBlock",
         ServiceScript("/dev/ttyUSB0").identified_at(0).first_block_at(2402).events(),
         {p5, versions, empty_gauge, "Transfer first block", ""}},
        // The first reports come once 71 ms have passed since the first block.
        {"ProgressAndTime",
         ServiceScript("/dev/ttyUSB0")
             .identified_at(0)
             .first_block_at(2402)
             .asked(2473, 915)
             .events(),
         {p5, versions, {35.7421875, "35.74"}, "0 sec / 0 sec / 0 sec", ""}},
        // The device's own word, in words; the gauge at the block it asked for last (1,000, not
        // yet shown by the 70 ms pace), never full before it says Complete.
        {"InformationInTransfer",
         ServiceScript("/dev/ttyUSB0")
             .identified_at(0)
             .first_block_at(2402)
             .asked(2473, 915)
             .asked(2500, 1000)
             .add(2510, in_transfer(talvex::system::ModeUpdate::Update))
             .events(),
         {p5, versions, {39.0625, "39.06"}, "Device reports: updating", ""}},
        {"InformationBeforeTheDeviceMoves",
         ServiceScript("/dev/ttyUSB0")
             .identified_at(0)
             .first_block_at(2402)
             .add(2410, in_transfer(talvex::system::ModeUpdate::Failed))
             .events(),
         {p5, versions, empty_gauge, "Device reports: update failed", ""}},
        // The device asks for block 65,535 of 2,560: the whole image and nothing less than 0 s.
        {"AskedPastTheEnd",
         ServiceScript("/dev/ttyUSB0")
             .identified_at(0)
             .first_block_at(2402)
             .asked(2473, 915)
             .asked(4500, 65535)
             .events(),
         {p5, versions, {100.0, "100.00"}, "2 sec / 0 sec / 2 sec", ""}},
        {"Completed",
         flashed("/dev/ttyUSB0").events(),
         {p5, versions, {100.0, "100"}, "Update Complete", "", RowTone::Complete}},
        {"AlreadyComplete",
         ServiceScript("/dev/ttyUSB0")
             .identified_at(0)
             .ended(1201, Ending::AlreadyComplete)
             .events(),
         {p5, versions, empty_gauge, "Update Complete", "", RowTone::Complete}},
        // A new device starts from a clean screen.
        {"NextDevice",
         joined({flashed("/dev/ttyUSB0").events(),
                 {at_ms(9, "/dev/ttyUSB0", updater::PortGone{})},
                 ServiceScript("/dev/ttyUSB1").events()}),
         {"", "", empty_gauge, "Connect to : /dev/ttyUSB1", ""}},
        {"NoFirmwareFiles",
         {at_ms(0, "", updater::CatalogueRead{std::nullopt, "/opt/velkar/firmware", true, {}}),
          at_ms(0, "", updater::FolderEmpty{true})},
         {"velkar_updater_cli", "Waiting for new device.", empty_gauge, "No firmware files",
          "Looked in /opt/velkar/firmware"}},
        {"ImagesCopiedIn",
         {at_ms(0, "", updater::CatalogueRead{std::nullopt, "/opt/velkar/firmware", true, {}}),
          at_ms(0, "", updater::FolderEmpty{true}), at_ms(9, "", updater::FolderEmpty{false})},
         {"velkar_updater_cli", "Waiting for new device.", empty_gauge, first_status, ""}},
        // The gauge and texts of a device pulled mid-transfer stay with its reason.
        {"DisconnectedKeepsTheGauge",
         ServiceScript("/dev/ttyUSB0")
             .identified_at(0)
             .first_block_at(2402)
             .asked(2473, 320)
             .ended(2500, Ending::Disconnected)
             .events(),
         {p5, versions, {12.5, "12.50"}, "Device disconnected", waiting, RowTone::Failed}},
        {"NextDeviceClearsTheKeptReason",
         joined({left_alone(Ending::ApplicationMode).events(),
                 {at_ms(9, "/dev/ttyUSB0", updater::PortGone{})},
                 ServiceScript("/dev/ttyUSB1").add(10, updater::Connected{}).events()}),
         {"", "", empty_gauge, "Connected", ""}},
        {"NextDevicesOwnTextsStay",
         joined({flashed("/dev/ttyUSB0").events(),
                 {at_ms(9, "/dev/ttyUSB0", updater::PortGone{})},
                 ServiceScript("/dev/ttyUSB1").identified_at(10).events()}),
         {p5, versions, empty_gauge, "Connected", ""}},
        {"NoFirmwareFilesWithoutAKnownFolder",
         {at_ms(0, "", updater::FolderEmpty{true})},
         {"velkar_updater_cli", "Waiting for new device.", empty_gauge, "No firmware files", ""}},
        {"ImagesFoundLaterChangeNothingElse",
         joined({left_alone(Ending::ApplicationMode).events(),
                 {at_ms(9, "", updater::FolderEmpty{false})}}),
         {"", "", empty_gauge, "Reconnect with bootloader mode", waiting, RowTone::Failed}},
        // Two devices, one pulled: the screen shows the one still plugged, and only it.
        {"APullLeavesTheOtherDevicesOwnTransfer",
         pulled_beside_a_transfer(),
         {"VelkarDroneP6", "21.1.1 -> 21.3.28", {25.0, "25.00"}, "0 sec / 0 sec / 0 sec", ""}},
        {"APullLeavesTheFinishedDevicesOutcome",
         pulled_beside_an_update(),
         {p5, versions, {100.0, "100"}, "Update Complete", "", RowTone::Complete}},
        // The last device pulled leaves its screen up until the next is plugged.
        {"TheLastDevicePulledLeavesItsScreen",
         joined({pulled_beside_an_update(), {at_ms(2602, "/dev/ttyUSB0", updater::PortGone{})}}),
         {p5, versions, {100.0, "100"}, "Update Complete", "", RowTone::Complete}},
    };
    // Every ending that leaves the device alone keeps its reason above what the program waits for.
    for (const Ending ending :
         {Ending::EarlyComplete, Ending::ApplicationMode, Ending::NoImageForModel, Ending::NoAnswer,
          Ending::UnknownModel, Ending::FailedToConnect, Ending::PortInUse, Ending::Disconnected,
          Ending::TimeLimit, Ending::NotCompleted}) {
        // The expected status comes from ending_text itself, so these cases check where the reason
        // stands, its tone and the line below it, not its wording. AlreadyComplete and Stopped are
        // absent from the list because neither is shown as a failure.
        cases.push_back({"LeftAlone_" + std::string(updater::ending_name(ending)),
                         left_alone(ending).events(),
                         {"", "", empty_gauge, std::string(updater::ending_text(ending)), waiting,
                          RowTone::Failed}});
    }
    return cases;
}

// The fixture has the same name as screen::SingleScreen, the type of the expected value. Inside
// this namespace the plain name means the fixture, so the type has to be written with its
// qualifier.
class SingleScreen : public testing::TestWithParam<SingleCase> {};

TEST_P(SingleScreen, HoldsWhatTheEventsSay) {
    const auto view = fold(GetParam().events);
    // Has to hold for cases with two ports as well: once one of them is gone, the view must be
    // back to a single device.
    EXPECT_FALSE(view.bench());
    EXPECT_EQ(view.single, GetParam().screen);
}

INSTANTIATE_TEST_SUITE_P(Events, SingleScreen, testing::ValuesIn(single_cases()),
                         talvex::testing_support::CaseName{});

// --- The progress and time texts on the engine's clock: at most one each per 70 ms.

// Each progress or time text shown, as "<ms> progress" or "<ms> time". Another status stands
// before each request, so that a time text equal to the last one shows too.
std::vector<std::string> reports_of(const ServiceScript& script) {
    TerminalPresenter presenter(first_status);
    std::vector<std::string> reports;
    for (const auto& event : script.events()) {
        if (std::holds_alternative<updater::Asked>(event.fact)) {
            // Taken before the snapshot below, so whatever this event changes is not counted as a
            // report.
            presenter.take(at_ms(0, event.port, updater::Connected{}));
        }
        // A copy, because the next call to take changes the presenter's view. A reference could
        // end up comparing the new state with itself.
        const auto before = presenter.view().single;
        presenter.take(event);
        const auto& after = presenter.view().single;
        // Turns nanoseconds into milliseconds since the first block, which the scripts used here
        // put at 2,402 ms. A request at 2,473,000,000 ns becomes 71.
        const auto ms = std::to_string(event.at.count() / 1'000'000 - 2402);
        // Other events are still taken above, since identification and the first block set up the
        // transfer. They are only left out of the list.
        if (!std::holds_alternative<updater::Asked>(event.fact)) continue;
        // Within one request a gauge change is listed ahead of a time change, because the two
        // checks run in this order.
        if (after.gauge != before.gauge) reports.push_back(ms + " progress");
        if (after.status != before.status) reports.push_back(ms + " time");
    }
    return reports;
}

TEST(ReportPace, TerminalProgressThenTimeOnceMoreThan70msHavePassed) {
    const auto reports = reports_of(flashed("/dev/ttyUSB0", 1));
    // Guards the iterator arithmetic below, which would run past the end of a shorter list.
    ASSERT_GE(reports.size(), 6u);
    // The reports stand 71 ms apart: 70 ms is not yet enough, and each interval is counted from
    // the report before it, not from a fixed grid of 70 ms.
    EXPECT_EQ(std::vector<std::string>(reports.begin(), reports.begin() + 6),
              (std::vector<std::string>{"71 progress", "71 time", "142 progress", "142 time",
                                        "213 progress", "213 time"}));
}

// The interval runs out while the device is still at block 0: nothing is shown until it moves.
TEST(ReportPace, TerminalWaitsForTheDeviceToMoveOnFromBlockZero) {
    ServiceScript script("/dev/ttyUSB0");
    script.identified_at(0).first_block_at(2402);
    // Asks for block 0 at each millisecond from 2,403 to 2,501, well past the 71 ms at which a
    // moving device would get its first report.
    for (std::int64_t ms = 1; ms < 100; ++ms) script.asked(2402 + ms, 0);
    script.asked(2602, 2);
    // The request for block 2 comes at 2,602 ms, 200 ms after the first block. Both texts appear
    // at once, without a new interval starting when the device moves.
    EXPECT_EQ(reports_of(script), (std::vector<std::string>{"200 progress", "200 time"}));
}

TEST(PercentText, IsTwoDecimalsOfTheSinglePrecisionPercentage) {
    EXPECT_EQ(percent_text(0, 2560), "0.00");
    EXPECT_EQ(percent_text(915, 2560), "35.74");
    EXPECT_EQ(percent_text(1, 3), "33.33");
    EXPECT_EQ(percent_text(2560, 2560), "100.00");
    // 2,562 of 2,560 blocks would be 100.08 percent, so the result is capped at the full image.
    EXPECT_EQ(percent_text(2562, 2560), "100.00");
}

// --- The rows of a bench.

struct RowsCase {
    std::string name;
    std::vector<updater::ServiceEvent> events;
    // "<name> | <status>" per row, in the order shown.
    std::vector<std::string> rows;
};
void PrintTo(const RowsCase& c, std::ostream* out) { *out << c.name; }

// Without a label the row shows the socket number itself, as with 1-1.3. With one, the label takes
// its place, as A2 does for 1-1.2.
updater::Opening at_socket(std::string socket, std::string label = {}) {
    updater::Opening opening;
    opening.socket = std::move(socket);
    opening.socket_label = std::move(label);
    return opening;
}

std::vector<RowsCase> rows_cases() {
    // Ports without a socket keep the order they were plugged in. Sockets sort by number, part by
    // part: 1-1.2, 1-1.3, 1-1.10, where plain text order would put 1-1.10 first. Two scripts for
    // the same port give one row holding the later ending. The port that leaves is the third, so
    // that two rows remain and the view is still a bench.
    return {
        {"OneDeviceHasNoRows", flashed("/dev/ttyUSB0").events(), {}},
        {"TwoDevicesInPlugOrder",
         joined({ServiceScript("/dev/ttyUSB1").events(),
                 ServiceScript("/dev/ttyUSB0").add(5, updater::Connected{}).events()}),
         {"/dev/ttyUSB1 |  | Connect to : /dev/ttyUSB1", "/dev/ttyUSB0 |  | Connected"}},
        {"SocketsOrderTheRowsAndNameThem",
         joined({ServiceScript("/dev/ttyUSB0", at_socket("1-1.10")).events(),
                 ServiceScript("/dev/ttyUSB1", at_socket("1-1.2", "A2")).events(),
                 ServiceScript("/dev/ttyUSB2", at_socket("1-1.3")).events()}),
         {"/dev/ttyUSB1 | A2 | Connect to : /dev/ttyUSB1",
          "/dev/ttyUSB2 | 1-1.3 | Connect to : /dev/ttyUSB2",
          "/dev/ttyUSB0 | 1-1.10 | Connect to : /dev/ttyUSB0"}},
        {"EndedRowsKeepTheirEnding",
         joined({flashed("/dev/ttyUSB0").events(), left_alone(Ending::NoAnswer).events(),
                 ServiceScript("/dev/ttyUSB1").ended(9, Ending::TimeLimit).events()}),
         {"/dev/ttyUSB0 |  | No answer from the device", "/dev/ttyUSB1 |  | Update not completed"}},
        {"WaitingForAFreePlace",
         joined({ServiceScript("/dev/ttyUSB0").events(),
                 {at_ms(3, "/dev/ttyUSB16", updater::PortWaiting{})}}),
         {"/dev/ttyUSB0 |  | Connect to : /dev/ttyUSB0",
          "/dev/ttyUSB16 |  | Waiting for a free place"}},
        {"AWaitingPortServedAtLast",
         joined({ServiceScript("/dev/ttyUSB0").events(),
                 {at_ms(3, "/dev/ttyUSB16", updater::PortWaiting{})},
                 ServiceScript("/dev/ttyUSB16").add(4, updater::Connected{}).events()}),
         {"/dev/ttyUSB0 |  | Connect to : /dev/ttyUSB0", "/dev/ttyUSB16 |  | Connected"}},
        {"AGonePortLeaves",
         joined({ServiceScript("/dev/ttyUSB0").events(),
                 ServiceScript("/dev/ttyUSB1").events(),
                 ServiceScript("/dev/ttyUSB2").ended(5, Ending::Disconnected).events(),
                 {at_ms(6, "/dev/ttyUSB2", updater::PortGone{})}}),
         {"/dev/ttyUSB0 |  | Connect to : /dev/ttyUSB0",
          "/dev/ttyUSB1 |  | Connect to : /dev/ttyUSB1"}},
    };
}

class BenchRowsShown : public testing::TestWithParam<RowsCase> {};

TEST_P(BenchRowsShown, FromTwoDevicesOn) {
    const auto view = fold(GetParam().events);
    std::vector<std::string> rows;
    // With a single device the list stays empty whatever view.rows holds, which is what the case
    // without rows expects.
    if (view.bench()) {
        for (const auto& row : view.rows) {
            // A row without a place leaves two spaces between the bars, and the expected strings
            // are written the same way.
            rows.push_back(row.port + " | " + row.place + " | " + row.status);
        }
    }
    EXPECT_EQ(rows, GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Events, BenchRowsShown, testing::ValuesIn(rows_cases()),
                         talvex::testing_support::CaseName{});

TEST(BenchRowsShown, OutcomesStandOutWhenCompleteOrLeftAloneNeutralWhenStopped) {
    const auto view =
        fold(joined({flashed("/dev/ttyUSB0").events(),
                     ServiceScript("/dev/ttyUSB1").ended(3, Ending::NoAnswer).events(),
                     ServiceScript("/dev/ttyUSB2").ended(4, Ending::Stopped).events(),
                     ServiceScript("/dev/ttyUSB3").events()}));
    // The checks below index up to the fourth row, so a shorter list has to stop the test here.
    ASSERT_EQ(view.rows.size(), 4u);
    EXPECT_EQ(view.rows[0].tone, faces::RowTone::Complete);
    EXPECT_EQ(view.rows[1].tone, faces::RowTone::Failed);
    EXPECT_EQ(view.rows[2].tone, faces::RowTone::Neutral);
    EXPECT_EQ(view.rows[3].tone, faces::RowTone::Neutral);
    // In the rows' screen the outcome's letters carry its look.
    const auto styles = style_lines(lay_out({80, 24}, view));
    EXPECT_NE(styles[1].find("CCCCCCCCCCCCCCC"), std::string::npos);  // "Update Complete"
    // "No answer from the device" has 25 characters, so its failed style must run unbroken for 25
    // columns.
    EXPECT_NE(styles[2].find(std::string(25, 'F')), std::string::npos);
    // The stopped device's row must not carry the failed style anywhere on its line, not only
    // under its outcome.
    EXPECT_EQ(styles[3].find('F'), std::string::npos);
}

// --- Notices: what is off shows on every screen, each kind on its own line.

TEST(Notices, LabelsAndRecordsOffBothShowOnTheSingleScreenAndTheBench) {
    TerminalPresenter presenter(first_status);
    // What is off from the start comes as the program's first fact.
    presenter.take(
        {.port = {}, .at = {}, .wall = {}, .fact = updater::LabelsOff{"not a regular file"}});
    // Records are reported through the direct call while the labels came as a fact, so both ways
    // into the notices are covered and must show side by side.
    presenter.notice(faces::Notice::Records, "Update records are off: disk full");
    // Lays the view out anew on each call, so the same check serves before and after the switch to
    // a bench.
    const auto both_shown = [](const TerminalView& view) {
        const auto lines = glyph_lines(lay_out({80, 24}, view));
        const auto shows = [&](const std::string& text) {
            return std::ranges::any_of(
                lines, [&](const std::string& line) { return line.find(text) != line.npos; });
        };
        return shows("Hub socket labels are off: not a regular file") &&
               shows("Update records are off: disk full");
    };
    EXPECT_TRUE(both_shown(presenter.view()));
    for (const auto& event :
         joined({ServiceScript("/dev/ttyUSB0").events(), ServiceScript("/dev/ttyUSB1").events()})) {
        presenter.take(event);
    }
    // Without this the second check could pass on the single screen again and prove nothing about
    // the bench.
    ASSERT_TRUE(presenter.view().bench());
    EXPECT_TRUE(both_shown(presenter.view()));
    // A later loss replaces the records line; it adds none.
    presenter.notice(faces::Notice::Records, "Update records are off: read-only");
    // The whole list is compared: a second loss must replace the records text in its place below
    // the labels line, so the length stays at two.
    EXPECT_EQ(presenter.view().notices,
              (std::vector<std::string>{"Hub socket labels are off: not a regular file",
                                        "Update records are off: read-only"}));
}

// --- The day's count: its own last line, on the single screen and the bench alike.

struct CountCase {
    std::string name;
    std::vector<updater::ServiceEvent> events;
    // Both numbers are part of the text even when they are zero.
    std::string count;
};
void PrintTo(const CountCase& c, std::ostream* out) { *out << c.name; }

class DaysCountOnScreen : public testing::TestWithParam<std::tuple<screen::Size, CountCase>> {};

TEST_P(DaysCountOnScreen, StandsOnTheScreensLastLine) {
    const auto& [size, count_case] = GetParam();
    const auto view = fold(count_case.events);
    EXPECT_EQ(view.count, count_case.count);
    const auto lines = glyph_lines(lay_out(size, view));
    // Searches the last line only, so a count drawn anywhere higher on the screen fails. The line
    // is printed on failure.
    EXPECT_NE(lines.back().find(count_case.count), std::string::npos) << lines.back();
}

// Each count is tried at both sizes. A device that was already complete counts as updated, so the
// bench of three reads 2 and 1. The same port served again after a pull counts a second time: one
// updated and one not, though only one port was used.
INSTANTIATE_TEST_SUITE_P(
    Terminals, DaysCountOnScreen,
    testing::Combine(
        testing::Values(screen::Size{80, 24}, screen::Size{40, 12}),
        testing::Values(
            CountCase{"NothingYet", {}, "Updated: 0  Not updated: 0"},
            CountCase{"OneUpdated", flashed("/dev/ttyUSB0").events(), "Updated: 1  Not updated: 0"},
            CountCase{"LeftAlone", left_alone(Ending::NoAnswer).events(),
                      "Updated: 0  Not updated: 1"},
            CountCase{
                "ABenchOfThree",
                joined({flashed("/dev/ttyUSB0").events(),
                        ServiceScript("/dev/ttyUSB1").ended(3, Ending::AlreadyComplete).events(),
                        ServiceScript("/dev/ttyUSB2").ended(4, Ending::Disconnected).events()}),
                "Updated: 2  Not updated: 1"},
            CountCase{
                "ServedAgainAfterAPull",
                joined({flashed("/dev/ttyUSB0").events(),
                        {at_ms(9000, "/dev/ttyUSB0", updater::PortGone{})},
                        ServiceScript("/dev/ttyUSB0").ended(9100, Ending::TimeLimit).events()}),
                "Updated: 1  Not updated: 1"})),
    [](const auto& info) {
        // GoogleTest needs distinct names within a suite, so the size is added to the case name,
        // as in OneUpdated_80x24.
        const auto& size = std::get<0>(info.param);
        return std::get<1>(info.param).name + "_" + std::to_string(size.columns) + "x" +
               std::to_string(size.rows);
    });

// Records, metrics and labels off said as facts stand as notices, as those handed over at the
// start do.
TEST(Notices, FactsOfRecordsMetricsAndLabelsOffShowAsTheirLines) {
    // The facts arrive as metrics, labels, then records twice. The expected lines stand as labels,
    // records, metrics, so their order depends on the kind and not on arrival. RecordsOff replaces
    // the text of RecordsElsewhere, which makes three lines out of four facts.
    const auto view = fold({at_ms(0, "", updater::MetricsOff{"disk full"}),
                            at_ms(0, "", updater::LabelsOff{"not a regular file"}),
                            at_ms(1, "", updater::RecordsElsewhere{"/tmp/r.jsonl", "read-only"}),
                            at_ms(2, "", updater::RecordsOff{"disk full"})});
    EXPECT_EQ(view.notices,
              (std::vector<std::string>{"Hub socket labels are off: not a regular file",
                                        updater::record::records_off("disk full"),
                                        "Metrics are off: disk full"}));
}

// --- Whole screens at several terminal sizes.

struct SizeCase {
    std::string name;
    screen::Size size;
};
void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

class ScreenSizes : public testing::TestWithParam<SizeCase> {};

// Looks at each line separately, so a text broken over two lines is not found. With no lines the
// answer is false.
bool shows(const std::vector<std::string>& lines, const std::string& text) {
    return std::ranges::any_of(
        lines, [&](const std::string& line) { return line.find(text) != line.npos; });
}

TEST_P(ScreenSizes, ALeftAloneDeviceShowsItsReasonAboveTheWait) {
    const auto lines =
        glyph_lines(lay_out(GetParam().size, fold(left_alone(Ending::NoAnswer).events())));
    const auto reason = std::ranges::find_if(lines, [](const std::string& line) {
        return line.find("No answer from the device") != line.npos;
    });
    // The order of these two checks matters: reason + 1 may be formed only once reason is known
    // not to be the end, and it may be read only after the second check.
    ASSERT_NE(reason, lines.end());
    ASSERT_NE(reason + 1, lines.end());
    EXPECT_NE((reason + 1)->find(waiting), std::string::npos);
}

TEST_P(ScreenSizes, ATransferShowsItsGaugeLabelAndTimeText) {
    ServiceScript script("/dev/ttyUSB0");
    // Block 1,280 is half of 2,560 and comes 1,098 ms after the first block, so the whole image
    // would take 2,196 ms. In whole seconds that is 1 gone, 1 left and 2 in all. The request comes
    // long after the report at 2,473 ms, so the pace does not hold it back.
    script.identified_at(0).first_block_at(2402).asked(2473, 915).asked(3500, 1280);
    const auto lines = glyph_lines(lay_out(GetParam().size, fold(script.events())));
    EXPECT_TRUE(shows(lines, "VelkarDroneP5"));
    EXPECT_TRUE(shows(lines, "21.1.5 -> 21.3.28"));
    EXPECT_TRUE(shows(lines, "50.00%"));
    EXPECT_TRUE(shows(lines, "1 sec / 1 sec / 2 sec"));
}

TEST_P(ScreenSizes, ABenchShowsEachDeviceOnItsOwnLine) {
    const auto lines = glyph_lines(
        lay_out(GetParam().size,
                fold(joined({flashed("/dev/ttyUSB0").events(),
                             ServiceScript("/dev/ttyUSB1").ended(3, Ending::Disconnected).events(),
                             {at_ms(4, "/dev/ttyUSB2", updater::PortWaiting{})}}))));
    // Only the end of each port name is looked for, which holds at every size tested. The waiting
    // port gets a row too, although it has no script of its own.
    EXPECT_NE(lines[1].find("USB0"), std::string::npos);
    EXPECT_NE(lines[2].find("USB1"), std::string::npos);
    EXPECT_NE(lines[3].find("USB2"), std::string::npos);
    // The outcome stands whole wherever there are 34 columns for it.
    if (GetParam().size.columns >= 80) {
        EXPECT_NE(lines[1].find("Update Complete"), std::string::npos);
        EXPECT_NE(lines[2].find("Device disconnected"), std::string::npos);
        EXPECT_NE(lines[3].find("Waiting for a free place"), std::string::npos);
    }
}

// The kept line stands right under the status, even where the status row is one line high.
struct KeptLinesCase {
    std::string name;
    screen::Size size;
    std::vector<updater::ServiceEvent> events;
    // Counts from 0 at the top of the screen. The row after it must exist as well, since the
    // follow-up is read from there.
    int status_row;
    std::string status_line;
    std::string follow_up_line;
};
void PrintTo(const KeptLinesCase& c, std::ostream* out) { *out << c.name; }

class KeptLines : public testing::TestWithParam<KeptLinesCase> {};

TEST_P(KeptLines, StandUnderTheStatus) {
    const KeptLinesCase& c = GetParam();
    const auto lines = glyph_lines(lay_out(c.size, fold(c.events)));
    const int width = c.size.columns;
    const auto centred = [width](const std::string& text) {
        // Two columns are kept free on each side and the rest is split evenly, rounding down. On
        // 80 columns the 30 characters of "Reconnect with bootloader mode" start at 2 + (76 - 30)
        // / 2 = 25, and the 31 of the waiting line at 24. The cast keeps the subtraction signed,
        // so a text wider than the space cannot wrap around to a huge number.
        return screen::testing::line_with(
            width, 2 + (width - 4 - static_cast<int>(text.size())) / 2, text);
    };
    // The full line has to match, so a shift by one column or any other text on the same line
    // fails.
    EXPECT_EQ(lines[static_cast<std::size_t>(c.status_row)], centred(c.status_line));
    EXPECT_EQ(lines[static_cast<std::size_t>(c.status_row + 1)], centred(c.follow_up_line));
}

// The catalogue event carries the folder's path and comes first, so the path is known when the
// folder is reported empty. Without it the screen has no folder to name.
std::vector<updater::ServiceEvent> empty_folder() {
    return {at_ms(0, "", updater::CatalogueRead{std::nullopt, "/opt/velkar/firmware", true, {}}),
            at_ms(0, "", updater::FolderEmpty{true})};
}

INSTANTIATE_TEST_SUITE_P(Sizes, KeptLines,
                         testing::Values(KeptLinesCase{"reason_80x24",
                                                       {80, 24},
                                                       left_alone(Ending::ApplicationMode).events(),
                                                       18,
                                                       "Reconnect with bootloader mode",
                                                       waiting},
                                         KeptLinesCase{"reason_40x12",
                                                       {40, 12},
                                                       left_alone(Ending::NoImageForModel).events(),
                                                       8,
                                                       "Can't find available firmware file",
                                                       waiting},
                                         KeptLinesCase{"folder_80x24",
                                                       {80, 24},
                                                       empty_folder(),
                                                       18,
                                                       "No firmware files",
                                                       "Looked in /opt/velkar/firmware"},
                                         KeptLinesCase{"folder_100x30",
                                                       {100, 30},
                                                       empty_folder(),
                                                       23,
                                                       "No firmware files",
                                                       "Looked in /opt/velkar/firmware"}),
                         talvex::testing_support::CaseName{});

// --- A transfer's screen shows the device where it is, at every terminal size.

struct TransferScreenCase {
    std::string name;
    std::vector<updater::ServiceEvent> events;
    std::vector<std::string> shown;
    // Holds texts that would give a wrong reading away, so a case can fail even when everything in
    // shown is present.
    std::vector<std::string> never_shown;
};

std::vector<TransferScreenCase> transfer_screens() {
    ServiceScript talking("/dev/ttyUSB0");
    // The request at 2,473 ms is the first that can be reported and sets the gauge to 35.74. The
    // device's own message at 2,500 ms then replaces the time text and must leave the gauge alone.
    talking.identified_at(0).first_block_at(2402).asked(2473, 915).add(
        2500, in_transfer(talvex::system::ModeUpdate::Update));
    ServiceScript past_the_end("/dev/ttyUSB0");
    // The only request comes 2,098 ms after the first block, so its report cannot lean on an
    // earlier one.
    past_the_end.identified_at(0).first_block_at(2402).asked(4500, 65535);
    // The texts that must not show come from the same sums without a limit. Block 65,535 of 2,560
    // would be 2559.96 percent. The whole image would then be expected after about 82 ms, which
    // leaves about -2,016 ms, or -2 sec, to go.
    return {
        // The device's words, and the gauge where it is, never full before it says Complete.
        {"DeviceTalksMidway",
         std::move(talking).events(),
         {"35.74%", "Device reports: updating"},
         {"100%", "Information"}},
        // Block 65,535 of 2,560: the whole image, and no time below 0.
        {"DeviceAsksPastTheEnd",
         std::move(past_the_end).events(),
         {"100.00%", "2 sec / 0 sec / 2 sec"},
         {"2559", "-2 sec"}},
    };
}

class TransferScreens : public testing::TestWithParam<std::tuple<SizeCase, TransferScreenCase>> {};

TEST_P(TransferScreens, ShowTheDeviceWhereItIs) {
    // The first element is itself a named case, which is why the terminal size is read as
    // size.size.
    const auto& [size, screen_case] = GetParam();
    const auto lines = glyph_lines(lay_out(size.size, fold(screen_case.events)));
    for (const auto& text : screen_case.shown) EXPECT_TRUE(shows(lines, text)) << text;
    // This loop can pass on a blank screen, so it proves something only together with the one
    // above.
    for (const auto& text : screen_case.never_shown) EXPECT_FALSE(shows(lines, text)) << text;
}

INSTANTIATE_TEST_SUITE_P(Terminals, TransferScreens,
                         testing::Combine(testing::Values(SizeCase{"80x24", {80, 24}},
                                                          SizeCase{"40x12", {40, 12}}),
                                          testing::ValuesIn(transfer_screens())),
                         [](const auto& info) {
                             // Puts the size first, as in 80x24_DeviceTalksMidway.
                             return std::get<0>(info.param).name + "_" +
                                    std::get<1>(info.param).name;
                         });

// Runs the three ScreenSizes tests defined further up at each of three sizes, nine in all. The
// 40-column size is the one that skips the check for whole outcomes in the bench test.
INSTANTIATE_TEST_SUITE_P(Terminals, ScreenSizes,
                         testing::Values(SizeCase{"80x24", {80, 24}}, SizeCase{"100x30", {100, 30}},
                                         SizeCase{"40x12", {40, 12}}),
                         talvex::testing_support::CaseName{});

}  // namespace
}  // namespace cli::presenter
