// The window program's words for the engine's facts: tables of event lists -> page calls and
// console trace lines, the report intervals on the engine's clock, only what changed going to
// the page, and the trace of a device that repeats itself kept short.

#include "presenter/window_presenter.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "case_name.hpp"
#include "service_script.hpp"
#include "updater/update_record.hpp"

namespace gui::presenter {
namespace {

using namespace updater_test;

// The page calls and trace lines, in order, when the page is brought up to date after each
// event: what a page that keeps up sees. The day's count has a line of its own, kept apart.
struct Shown {
    // Page calls as describe() words them, without the count calls, so a test can read the last
    // change of the page's other lines from back().
    std::vector<std::string> calls;
    std::vector<std::string> trace;
    std::vector<std::string> counts;
};

// Feeds a new presenter and empties it after each event, so the steps between stay visible.
// calls_after() does the opposite: it takes all the events first and sees only what is left to
// send.
Shown after_each(const std::vector<updater::ServiceEvent>& events) {
    WindowPresenter presenter;
    Shown shown;
    for (const auto& event : events) {
        presenter.take(event);
        // Taking the calls also marks them as sent, so the next round returns only what the next
        // event changed.
        for (const auto& call : presenter.take_calls()) {
            (std::holds_alternative<ShowCount>(call) ? shown.counts : shown.calls)
                .push_back(describe(call));
        }
        for (auto& line : presenter.take_trace()) shown.trace.push_back(std::move(line));
    }
    // A run of equal lines holds its count back until something ends it. Without this call, a run
    // still open after the last event would lose its "(repeated N times)" line, so the trace is
    // taken once more afterwards.
    presenter.end_trace();
    for (auto& line : presenter.take_trace()) shown.trace.push_back(std::move(line));
    return shown;
}

// The expected line has no space between the words and the message text. The text itself comes
// from the protocol's own to_string(), so the test follows a change in that wording.
const std::string info_ready =
    "Received Information" +
    talvex::protocol::to_string(information(talvex::system::ModeUpdate::Ready));
const std::string info_complete =
    "Received Information" +
    talvex::protocol::to_string(information(talvex::system::ModeUpdate::Complete));

// Checks the start and the end of the page calls, since the progress and time reports between them
// depend on the pace, but the whole trace, since block requests write no lines there.
TEST(OneDevice, UpdatedFromStartToEndGivesTheWindowsCallsAndTrace) {
    const auto shown = after_each(flashed("/dev/ttyUSB0", 1, 2560).events());
    const std::vector<std::string> first_calls = {
        "onStatus(Connect to /dev/ttyUSB0)", "onModelNumber(VelkarDroneP5)",
        "onFirmawareVersion(21.1.5 -> 21.3.28)",
        // Located at block 0: the bar is at 0 already, so nothing is sent.
        "onProgress(14296)",  // 183 ms on, block 366
    };
    // Must stop the test here when there are too few calls: the iterator range and the index from
    // the end below would otherwise leave the vector.
    ASSERT_GE(shown.calls.size(), first_calls.size());
    EXPECT_EQ(std::vector<std::string>(shown.calls.begin(), shown.calls.begin() + 4), first_calls);
    // The status is sent before the last progress call, so the page reads "Update Complete" just
    // before its bar reaches 100000. The 14296 above is 366 of 2560 blocks, 14.296875 %, with the
    // rest cut off.
    EXPECT_EQ(shown.calls.back(), "onProgress(100000)");
    EXPECT_EQ(shown.calls[shown.calls.size() - 2], "onStatus(Update Complete)");
    EXPECT_EQ(shown.trace,
              (std::vector<std::string>{
                  "Connect to : /dev/ttyUSB0", "Connected", info_ready, "Check UpdateLocation",
                  "UpdateLocationUpdateLocation { index_block_next: 0 } / 2560",
                  "Check update location", "Transfer first block", info_complete}));
}

// --- The progress and time texts on the engine's clock: time before progress.

std::vector<std::string> timed_reports(const ServiceScript& script) {
    // Takes the calls after each event and notes the time and kind of those that are progress or
    // time texts. The order within one take is kept, which is how the tests see that time goes
    // before progress.
    WindowPresenter presenter;
    std::vector<std::string> reports;
    for (const auto& event : script.events()) {
        presenter.take(event);
        // The clock's count is divided down to milliseconds, then counted from 2402, the moment
        // the scripts in these tests send the first block. An event at 2585 ms is therefore
        // reported as 183.
        const auto ms = std::to_string(event.at.count() / 1'000'000 - 2402);
        for (const auto& call : presenter.take_calls()) {
            if (std::holds_alternative<ShowProgress>(call)) reports.push_back(ms + " progress");
            // The time text travels as an ordinary status, so the " sec / " between its parts is
            // what tells it from texts such as "Connect to /dev/ttyUSB0".
            if (const auto* status = std::get_if<ShowStatus>(&call);
                status != nullptr && status->text.find(" sec / ") != std::string::npos) {
                reports.push_back(ms + " time");
            }
        }
    }
    return reports;
}

struct PaceCase {
    std::string name;
    // Milliseconds handed to flashed() as the pace of the scripted transfer.
    std::int64_t step_ms;
    // Only the beginning of the reports; what follows in a longer transfer is not compared.
    std::vector<std::string> first_reports;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// failure messages instead of the object's bytes.
void PrintTo(const PaceCase& c, std::ostream* out) { *out << c.name; }

class ReportPace : public testing::TestWithParam<PaceCase> {};

TEST_P(ReportPace, ProgressEvery182msAndTheTimeTextEvery1000msTimeFirst) {
    const auto reports = timed_reports(flashed("/dev/ttyUSB0", GetParam().step_ms));
    const auto& expected = GetParam().first_reports;
    // Guards the range below, which would run past the end if fewer reports came than are
    // expected.
    ASSERT_GE(reports.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(reports.begin(), reports.begin() + expected.size()),
              expected);
}

// An interval has to be exceeded, not just reached. With an event each millisecond, progress comes
// at 183, 366 and so on, and time at 1001. With an event every 200 ms, the one at 1000 is not yet
// past the time interval, so the time text waits for 1200, where both are due and time goes first.
INSTANTIATE_TEST_SUITE_P(
    Window, ReportPace,
    testing::Values(PaceCase{"EveryMillisecond",
                             1,
                             {"183 progress", "366 progress", "549 progress", "732 progress",
                              "915 progress", "1001 time", "1098 progress"}},
                    PaceCase{"Every200ms",
                             200,
                             {"200 progress", "400 progress", "600 progress", "800 progress",
                              "1000 progress", "1200 time", "1200 progress"}}),
    talvex::testing_support::CaseName{});

// A located block other than 0 moves the bar at once.
TEST(ReportPace, TheBlockNamedInTheLocationWindowIsShownAtOnce) {
    ServiceScript script("/dev/ttyUSB0");
    script.identified_at(0).add(1300, updater::Located{talvex::protocol::UpdateLocation{1280}});
    const auto shown = after_each(script.events());
    // Block 1280 of 2560 is half the image, 50000 thousandths of a percent. No time has to pass
    // first, unlike the reports during the transfer.
    EXPECT_EQ(shown.calls.back(), "onProgress(50000)");
}

// A device asking for block 65,535 of 2,560: the whole bar, and no time below 0.
TEST(ReportPace, ADeviceAskingPastTheEndShowsTheWholeBarAndNoTimeBelowZero) {
    ServiceScript script("/dev/ttyUSB0");
    // The request comes 2098 ms after the first block, past both report intervals, so this single
    // event yields a time text and a progress call.
    script.identified_at(0).first_block_at(2402).asked(4500, 65535);
    const auto shown = after_each(script.events());
    ASSERT_GE(shown.calls.size(), 2u);
    // The three times are elapsed, left and total: 2098 ms gives 2 sec, nothing is left, and the
    // total is 2 sec again. The block number is held to the image's size, so the bar stops at
    // 100000.
    EXPECT_EQ(std::vector<std::string>(shown.calls.end() - 2, shown.calls.end()),
              (std::vector<std::string>{"onStatus(2 sec / 0 sec / 2 sec)", "onProgress(100000)"}));
}

// --- How each ending shows: in the status line, or in the trace only as it always was.

struct EndingCase {
    std::string name;
    Ending ending;
    // The last call other than the count. For an ending that goes to the trace only, this is still
    // the "Connect to" status sent when the port appeared.
    std::string last_call;
    // The last trace line. For an ending shown in the status, this is still "Connected", because
    // nothing is added to the trace.
    std::string last_trace;
};
void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name; }

class Endings : public testing::TestWithParam<EndingCase> {};

TEST_P(Endings, ShowInTheStatusOrTheTrace) {
    ServiceScript script("/dev/ttyUSB0");
    // The device connects and ends without identifying itself, so the status and the trace hold
    // only known lines before the ending and whatever changes last is the ending's doing.
    script.add(0, updater::Connected{}).ended(1201, GetParam().ending);
    const auto shown = after_each(script.events());
    EXPECT_EQ(shown.calls.back(), GetParam().last_call);
    EXPECT_EQ(shown.trace.back(), GetParam().last_trace);
    // Every ending is counted on the page as it comes.
    EXPECT_EQ(shown.counts,
              (std::vector<std::string>{updater::is_complete(GetParam().ending)
                                            ? "onCount(Updated: 1  Not updated: 0)"
                                            : "onCount(Updated: 0  Not updated: 1)"}));
}

// Each case changes either the status or the trace, not both; the other column keeps its earlier
// text. FailedToConnect and PortInUse are different endings with the same words. Of these endings,
// AlreadyComplete is the one that counts as updated.
INSTANTIATE_TEST_SUITE_P(
    All, Endings,
    testing::Values(EndingCase{"AlreadyComplete", Ending::AlreadyComplete,
                               "onStatus(Update Complete)", "Connected"},
                    EndingCase{"EarlyComplete", Ending::EarlyComplete,
                               "onStatus(Device said Complete early)", "Connected"},
                    EndingCase{"ApplicationMode", Ending::ApplicationMode,
                               "onStatus(Reconnect with bootloader mode)", "Connected"},
                    EndingCase{"NoImage", Ending::NoImageForModel,
                               "onStatus(Can't find available firmware file)", "Connected"},
                    EndingCase{"NoAnswer", Ending::NoAnswer, "onStatus(Connect to /dev/ttyUSB0)",
                               "No answer from the device"},
                    EndingCase{"UnknownModel", Ending::UnknownModel,
                               "onStatus(Unknown device model)", "Connected"},
                    EndingCase{"FailedToConnect", Ending::FailedToConnect,
                               "onStatus(Connect to /dev/ttyUSB0)", "Failed to Connect"},
                    EndingCase{"PortInUse", Ending::PortInUse, "onStatus(Connect to /dev/ttyUSB0)",
                               "Failed to Connect"},
                    EndingCase{"Disconnected", Ending::Disconnected,
                               "onStatus(Connect to /dev/ttyUSB0)", "Device disconnected"},
                    EndingCase{"TimeLimit", Ending::TimeLimit, "onStatus(Connect to /dev/ttyUSB0)",
                               "Update not completed"}),
    talvex::testing_support::CaseName{});

// A device that says Complete halfway leaves the bar where the transfer was, never at 100 %.
TEST(Page, CompleteSaidEarlyLeavesTheBarWhereTheTransferWas) {
    ServiceScript script("/dev/ttyUSB0");
    // Block 1280 is asked for 198 ms after the first block, which is past the progress interval,
    // so the bar has moved to 50000 before the early Complete arrives.
    script.identified_at(0)
        .first_block_at(2402)
        .asked(2600, 1280)
        .complete_said(2610, Ending::EarlyComplete);
    const auto calls = after_each(script.events()).calls;
    ASSERT_GE(calls.size(), 2u);
    // The last two calls are compared in order: a jump to the full bar, before or after the
    // status, would show up here.
    EXPECT_EQ(
        std::vector<std::string>(calls.end() - 2, calls.end()),
        (std::vector<std::string>{"onProgress(50000)", "onStatus(Device said Complete early)"}));
}

// --- The catalogue, the port count and the empty folder.

TEST(Trace, ListsTheCatalogueWithControlCharactersEscaped) {
    // Only the model is set; the other fields keep their defaults, and the expected line is made
    // with the same to_string().
    talvex::file::EncryptedBinaryHeader header;
    header.model_number = talvex::system::ModelNumber::VelkarDroneP5;
    // The file name holds an escape and a bell character, which a terminal would act on if they
    // were printed raw. A C++ \x escape takes in every hex digit that follows it, so the "]" and
    // the "." after these two also end them.
    updater::CatalogueRead read{"/opt/velkar/velkar_updater",
                                "/opt/velkar/firmware",
                                true,
                                {{"/opt/velkar/firmware/\x1b]0;x\x07.bin", header}}};
    const auto shown = after_each({at_ms(0, "", read), at_ms(0, "", updater::PortCount{2})});
    EXPECT_EQ(shown.trace,
              (std::vector<std::string>{
                  "\"/opt/velkar/velkar_updater\"", "\"/opt/velkar/firmware\" is Exists : true",
                  "0 / Name: /opt/velkar/firmware/\\u{1b}]0;x\\u{7}.bin",
                  talvex::file::to_string(header), "Number of serialport: 2"}));
    // These facts are for the console alone; the page gets no call for them.
    EXPECT_TRUE(shown.calls.empty());
}

TEST(Page, NoFirmwareFilesThenImagesClearTheStatus) {
    const auto shown = after_each(
        {at_ms(0, "", updater::FolderEmpty{true}), at_ms(5, "", updater::FolderEmpty{false})});
    // Clearing is a call of its own with an empty text, because the page would otherwise go on
    // showing the old one.
    EXPECT_EQ(shown.calls, (std::vector<std::string>{"onStatus(No firmware files)", "onStatus()"}));
}

// The program's own facts are written as the notice lines the page shows.
TEST(Trace, RecordsMetricsAndLabelsOffFactsAreWrittenAsTheirNoticeLines) {
    // The port is empty because these facts concern the program and not a device.
    const auto shown = after_each({at_ms(0, "", updater::LabelsOff{"not a regular file"}),
                                   at_ms(1, "", updater::RecordsOff{"disk full"}),
                                   at_ms(2, "", updater::MetricsOff{"disk full"})});
    EXPECT_EQ(shown.trace,
              (std::vector<std::string>{"Hub socket labels are off: not a regular file",
                                        updater::record::records_off("disk full"),
                                        "Metrics are off: disk full"}));
    const std::string two = "Hub socket labels are off: not a regular file\n" +
                            updater::record::records_off("disk full");
    // Each call carries all the notices so far, joined by line ends, and replaces what the page
    // showed. The trace, in contrast, gets just the new line each time.
    EXPECT_EQ(shown.calls,
              (std::vector<std::string>{"onNotices(Hub socket labels are off: not a regular file)",
                                        "onNotices(" + two + ")",
                                        "onNotices(" + two + "\nMetrics are off: disk full)"}));
}

// --- A device that repeats itself writes its line once, and the count when the run ends.

TEST(Trace, ARepeatedLineIsWrittenOnceWithItsCount) {
    ServiceScript script("/dev/ttyUSB0");
    script.identified_at(0).first_block_at(2402);
    const auto update = information(talvex::system::ModeUpdate::Update);
    // Times run from 2500 to 2900 ms, so all 401 messages come before the ending at 3000.
    for (int i = 0; i < 401; ++i) {
        script.add(2500 + i, updater::InformationReceived{update, true});
    }
    script.ended(3000, Ending::Disconnected);
    const auto trace = after_each(script.events()).trace;
    const std::string line = "Received Information" + talvex::protocol::to_string(update);
    ASSERT_GE(trace.size(), 3u);
    // The number counts the repeats after the first line: 401 equal messages make one line and
    // "repeated 400 times". The count is written just before the different line that ended the
    // run.
    EXPECT_EQ(
        std::vector<std::string>(trace.end() - 3, trace.end()),
        (std::vector<std::string>{line, line + " (repeated 400 times)", "Device disconnected"}));
}

TEST(Trace, RunsOfTwoDevicesDoNotBreakEachOther) {
    // The two ports take turns, so no two neighbouring events are from the same device. A single
    // run shared by all ports would merge all six lines into one.
    std::vector<updater::ServiceEvent> events;
    for (int i = 0; i < 3; ++i) {
        events.push_back(at_ms(i, "/dev/ttyUSB0", updater::Connected{}));
        events.push_back(at_ms(i, "/dev/ttyUSB1", updater::Connected{}));
    }
    // Runs are kept per port: each device writes its line at once and has two repeats left over.
    // Nothing else ends these runs, so both counts come from end_trace().
    EXPECT_EQ(after_each(events).trace,
              (std::vector<std::string>{"Connected", "Connected", "Connected (repeated 2 times)",
                                        "Connected (repeated 2 times)"}));
}

// --- Only what changed goes to the page, however many events came between two takes.

// The page calls that bring the page up to date once `events` have been taken.
std::vector<std::string> calls_after(WindowPresenter& presenter,
                                     const std::vector<updater::ServiceEvent>& events) {
    // The presenter belongs to the caller and remembers what was already sent, so successive calls
    // return differences. An empty event list just collects what is still waiting.
    for (const auto& event : events) presenter.take(event);
    std::vector<std::string> calls;
    for (const auto& call : presenter.take_calls()) calls.push_back(describe(call));
    return calls;
}

TEST(Page, ATakeAfterManyEventsSendsOnlyTheLatestOfEach) {
    WindowPresenter presenter;
    // A whole update collapses into five calls: the "Connect to" status, the time texts and the
    // partial progress were all replaced before the take. The order is fixed, with the count first
    // and the progress last.
    EXPECT_EQ(calls_after(presenter, flashed("/dev/ttyUSB0", 1).events()),
              (std::vector<std::string>{"onCount(Updated: 1  Not updated: 0)",
                                        "onModelNumber(VelkarDroneP5)",
                                        "onFirmawareVersion(21.1.5 -> 21.3.28)",
                                        "onStatus(Update Complete)", "onProgress(100000)"}));
    // Nothing has changed since the take above, so a second one is empty.
    EXPECT_TRUE(presenter.take_calls().empty());
}

TEST(Page, ABenchSendsItsTableThenSingleRowsThenTheSingleViewBack) {
    WindowPresenter presenter;
    const auto take = [&](const std::vector<updater::ServiceEvent>& events) {
        return calls_after(presenter, events);
    };
    EXPECT_EQ(take(ServiceScript("/dev/ttyUSB0").events()),
              (std::vector<std::string>{"onStatus(Connect to /dev/ttyUSB0)"}));
    // The second port turns the single view into a bench. The whole table goes out once, including
    // the row of the first device, which did not change.
    EXPECT_EQ(take(ServiceScript("/dev/ttyUSB1").events()),
              (std::vector<std::string>{"onDevices(/dev/ttyUSB0 |  |  | 0 | Connect to "
                                        "/dev/ttyUSB0; /dev/ttyUSB1 |  |  | 0 | Connect to "
                                        "/dev/ttyUSB1)"}));
    // Rows are numbered from 0, so 1 is the second row; the first one is not sent again.
    EXPECT_EQ(take({at_ms(9, "/dev/ttyUSB1", identified())}),
              (std::vector<std::string>{"onDeviceRow(1, /dev/ttyUSB1 | VelkarDroneP5 |  | 0 | "
                                        "Connect to /dev/ttyUSB1)"}));
    // Connecting changes no text of the row, so there is nothing to send.
    EXPECT_TRUE(take({at_ms(9, "/dev/ttyUSB1", updater::Connected{})}).empty());
    // With one port left, an empty table ends the bench and the single view takes over the
    // remaining device. Its version is empty and its progress 0, as the page's single view already
    // has them, so only the model and the status follow.
    EXPECT_EQ(take({at_ms(10, "/dev/ttyUSB0", updater::Ended{Ending::Disconnected, 0}),
                    at_ms(10, "/dev/ttyUSB0", updater::PortGone{})}),
              (std::vector<std::string>{"onCount(Updated: 0  Not updated: 1)", "onDevices()",
                                        "onModelNumber(VelkarDroneP5)",
                                        "onStatus(Connect to /dev/ttyUSB1)"}));
}

// Rows that change between two takes each go alone, whatever their number: the page lays out
// only those, never the whole table again.
TEST(Page, SeveralChangedRowsGoEachAloneNotTheTable) {
    WindowPresenter presenter;
    const auto take = [&](const std::vector<updater::ServiceEvent>& events) {
        return calls_after(presenter, events);
    };
    for (const char* port : {"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyUSB2"}) {
        for (const auto& event : ServiceScript(port).events()) presenter.take(event);
    }
    // The assertion also does work: taking the table here marks it as sent, so the next take holds
    // only later changes. Three ports were added without a take between them, hence one call.
    ASSERT_EQ(presenter.take_calls().size(), 1u);  // the table of three
    // The first device changes twice, by its identity and by its ending, and still gets one call
    // with its final state. Row 1 did not change and is left out.
    EXPECT_EQ(take({at_ms(9, "/dev/ttyUSB0", identified()), at_ms(9, "/dev/ttyUSB2", identified()),
                    at_ms(10, "/dev/ttyUSB0", updater::Ended{Ending::Disconnected, 0})}),
              (std::vector<std::string>{
                  "onCount(Updated: 0  Not updated: 1)",
                  "onDeviceRow(0, /dev/ttyUSB0 | VelkarDroneP5 |  | 0 | Device disconnected | "
                  "ended)",
                  "onDeviceRow(2, /dev/ttyUSB2 | VelkarDroneP5 |  | 0 | Connect to "
                  "/dev/ttyUSB2)"}));
}

// --- The single view shows the device still plugged, and only it.

struct PullCase {
    std::string name;
    std::vector<updater::ServiceEvent> events;
    // The lines in the order model, version, progress in thousandths of a percent, status.
    SingleLines single;
};
void PrintTo(const PullCase& c, std::ostream* out) { *out << c.name; }

class SingleViewAfterAPull : public testing::TestWithParam<PullCase> {};

TEST_P(SingleViewAfterAPull, ShowsTheDeviceStillPlugged) {
    WindowPresenter presenter;
    for (const auto& event : GetParam().events) presenter.take(event);
    // Checks the presenter's own idea of the single view first; the loop below then checks that
    // the calls it sends are enough to reproduce it.
    EXPECT_EQ(presenter.wanted().single, GetParam().single);
    // The page is brought to those lines once the bench gives way to the single view.
    SingleLines page;
    // Plays the page's part: it starts with blank lines and applies each call. A line that no call
    // touches keeps its default, so a missing call makes the comparison fail. Count and table
    // calls do not concern these four lines and are passed over.
    for (const auto& call : presenter.take_calls()) {
        if (const auto* model = std::get_if<ShowModel>(&call)) page.model = model->text;
        if (const auto* version = std::get_if<ShowVersion>(&call)) page.version = version->text;
        if (const auto* status = std::get_if<ShowStatus>(&call)) page.status = status->text;
        if (const auto* bar = std::get_if<ShowProgress>(&call)) page.progress = bar->thousandths;
    }
    EXPECT_EQ(page, GetParam().single);
}

// The 25000 is a transfer at a quarter of its image; the 100000 belongs to a device already done,
// whose outcome must outlast the pulling of its neighbour.
INSTANTIATE_TEST_SUITE_P(TwoDevices, SingleViewAfterAPull,
                         testing::Values(PullCase{"TheOtherTransferGoesOn",
                                                  pulled_beside_a_transfer(),
                                                  {"VelkarDroneP6", "21.1.1 -> 21.3.28", 25000,
                                                   "Connect to /dev/ttyUSB1"}},
                                         PullCase{"TheFinishedDeviceKeepsItsOutcome",
                                                  pulled_beside_an_update(),
                                                  {"VelkarDroneP5", "21.1.5 -> 21.3.28", 100000,
                                                   "Update Complete"}}),
                         talvex::testing_support::CaseName{});

// A completed row reads 100 % on the page, whatever progress was told last.
TEST(Page, CompletedRowsReadAHundredPercent) {
    WindowPresenter presenter;
    for (const auto& event :
         joined({flashed("/dev/ttyUSB0", 50).events(), flashed("/dev/ttyUSB1", 50).events()})) {
        presenter.take(event);
    }
    const auto rows = presenter.wanted().rows;
    ASSERT_EQ(rows.size(), 2u);
    // A row's percent is a number from 0 to 100, not thousandths, and has to be exactly 100.0
    // here.
    for (const auto& row : rows) EXPECT_EQ(row.percent, 100.0) << row.port;
}

// --- Notices: what is off shows on the page in either view, each kind on its own line.

TEST(Page, LabelsAndRecordsOffShowInBothViews) {
    WindowPresenter presenter;
    // What is off from the start comes as the program's first fact.
    presenter.take({.port = {}, .at = {}, .wall = {}, .fact = updater::RecordsOff{"disk full"}});
    // No device is plugged yet, so the notice reaches the page on its own.
    EXPECT_EQ(calls_after(presenter, {}),
              (std::vector<std::string>{"onNotices(Update records are off: disk full)"}));
    // A notice can also be set directly, by kind, without an event.
    presenter.notice(faces::Notice::Labels, "Hub socket labels are off: not a regular file");
    const auto calls = calls_after(presenter, joined({ServiceScript("/dev/ttyUSB0").events(),
                                                      ServiceScript("/dev/ttyUSB1").events()}));
    ASSERT_FALSE(calls.empty());
    // Notices go out ahead of the table. Labels stand above records although they were set later:
    // the order follows the kind of notice, not its arrival.
    EXPECT_EQ(calls.front(),
              "onNotices(Hub socket labels are off: not a regular file\n"
              "Update records are off: disk full)");
}

// Four devices plugged out of socket order: the window's table lists them by socket, each called
// by its socket's label where the bench has one, else by its socket.
struct SocketsCase {
    std::string name;
    bool labelled;
    std::vector<std::string> places;  // top to bottom
};
void PrintTo(const SocketsCase& c, std::ostream* out) { *out << c.name; }

class TableBySocket : public testing::TestWithParam<SocketsCase> {};

TEST_P(TableBySocket, WhateverThePlugOrder) {
    struct Plugged {
        std::string port, socket, label;
    };
    // The plug order gives sockets 4, 1, 3, 2, so neither the order of arrival nor that of the
    // port names yields the expected list.
    const std::vector<Plugged> plugged{{"/dev/ttyUSB0", "1.4", "A4"},
                                       {"/dev/ttyUSB1", "1.1", "A1"},
                                       {"/dev/ttyUSB2", "1.3", "A3"},
                                       {"/dev/ttyUSB3", "1.2", "A2"}};
    WindowPresenter presenter;
    for (const auto& [port, socket, label] : plugged) {
        updater::Opening opening;
        opening.socket = socket;
        // Without a label, the row's place falls back to the socket, such as "1.4" instead of
        // "A4".
        if (GetParam().labelled) opening.socket_label = label;
        for (const auto& event : ServiceScript(port, opening).events()) presenter.take(event);
    }
    std::vector<std::string> places;
    for (const auto& call : presenter.take_calls()) {
        if (const auto* table = std::get_if<ShowRows>(&call)) {
            // Keeps only the last table if several are sent. If none is sent, the list stays empty
            // and the comparison below fails.
            places.clear();
            for (const auto& row : table->rows) places.push_back(row.place);
        }
    }
    EXPECT_EQ(places, GetParam().places);
}

INSTANTIATE_TEST_SUITE_P(
    Sockets, TableBySocket,
    testing::Values(SocketsCase{"BySocket", false, {"1.1", "1.2", "1.3", "1.4"}},
                    SocketsCase{"ByLabel", true, {"A1", "A2", "A3", "A4"}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace gui::presenter
