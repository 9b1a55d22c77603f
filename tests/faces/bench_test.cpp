// The one bench state: tables of facts -> the ports, the tally and the bench-wide news.

#include "faces/bench.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "faces/fact_words.hpp"
#include "service_script.hpp"

namespace faces {
namespace {

using namespace updater_test;
using talvex::system::ModelNumber;

// A pace that makes every report due, so a case shows what each fact leaves.
constexpr ReportRule every_report{.pace = {0, 0}};

// Takes the events strictly in the order given and hands the finished bench back by value. The
// default rule keeps pacing out of the results; the rule cases pass their own to bring it in.
Bench fold(const std::vector<updater::ServiceEvent>& events, ReportRule rule = every_report) {
    Bench bench(rule);
    for (const auto& event : events) bench.take(event);
    return bench;
}

updater::Opening at_socket(std::string socket, std::string label = {}) {
    updater::Opening opening;
    opening.socket = std::move(socket);
    opening.socket_label = std::move(label);
    return opening;
}

// --- The ports: what each holds, in the order shown.

// "<port> <step> <model> <block>/<of> <ending>" per port.
std::string summary(const PortState& port) {
    // Indexed by the number behind port.step, so the words must stand in the order of the enum's
    // values. A step put in the middle of the enum without a word here would shift the names after
    // it, and nothing checks the range.
    static constexpr const char* steps[] = {"waiting",       "opening",      "connected",
                                            "identified",    "locating",     "located",
                                            "location_over", "transferring", "ended"};
    // Before a model is known model_text gives nothing, yet the space in front of it stays: that
    // is why expected lines such as "/dev/ttyUSB1 opening " end in a space.
    std::string text =
        port.port + " " + steps[static_cast<int>(port.step)] + " " + model_text(port.model);
    if (port.progress) {
        text +=
            " " + std::to_string(port.progress->block) + "/" + std::to_string(port.progress->of);
    }
    if (port.ending) text += " " + std::string(updater::ending_name(*port.ending));
    return text;
}

// The lines in ports stand in display order and are compared as a whole list, so a missing, extra
// or misplaced port fails the case.
struct PortsCase {
    std::string name;
    std::vector<updater::ServiceEvent> events;
    std::vector<std::string> ports;
};
void PrintTo(const PortsCase& c, std::ostream* out) { *out << c.name; }

std::vector<PortsCase> ports_cases() {
    const std::string a = "/dev/ttyUSB0";
    const std::string b = "/dev/ttyUSB1";
    const std::string c = "/dev/ttyACM0";
    // In the socket case the plug order is c, a, b, but b at 1-1.2 comes before a at 1-1.10
    // because the parts compare as numbers, and c, which has no socket, goes last. In the case
    // with two waiting ports, b's own opening moves it up behind a, while c stays at the end.
    // Connected alone does not do that: the port still reads waiting. An ended port keeps its
    // ending until PortGone removes it, and a later opening on the same name begins with no model,
    // progress or ending.
    return {
        {"NothingYet", {}, {}},
        {"OneServiceMidTransfer",
         ServiceScript(a).identified_at(0).first_block_at(2402).asked(2500, 640).events(),
         {a + " transferring VelkarDroneP5 640/2560"}},
        {"PortsKeepPlugOrder",
         joined({ServiceScript(b).events(), ServiceScript(a).identified_at(0).events(),
                 ServiceScript(c).events()}),
         {b + " opening ", a + " identified VelkarDroneP5", c + " opening "}},
        {"SocketsComeFirstInSocketOrder",
         joined({ServiceScript(c).events(), ServiceScript(a, at_socket("1-1.10")).events(),
                 ServiceScript(b, at_socket("1-1.2", "A2")).events()}),
         {b + " opening ", a + " opening ", c + " opening "}},
        {"AnEndedPortIgnoresLateNews",
         joined({ServiceScript(a).identified_at(0).ended(1300, Ending::ApplicationMode).events(),
                 {at_ms(1301, a, updater::Asked{9, 10, 0}), at_ms(1302, a, updater::Connected{})}}),
         {a + " ended VelkarDroneP5 application_mode"}},
        {"AGonePortLeaves",
         joined({ServiceScript(a).events(),
                 ServiceScript(b).ended(5, Ending::Completed).events(),
                 {at_ms(6, b, updater::PortGone{})}}),
         {a + " opening "}},
        {"NewsOfAPortNeverOpenedAddsNothing",
         {at_ms(0, a, updater::Connected{}), at_ms(1, b, updater::Ended{Ending::NoAnswer, 0}),
          at_ms(2, c, updater::PortGone{})},
         {}},
        {"WaitingPortsWaitAtTheEndUntilServed",
         joined({ServiceScript(a).events(),
                 {at_ms(1, b, updater::PortWaiting{}), at_ms(2, c, updater::PortWaiting{})},
                 ServiceScript(b).events()}),
         {a + " opening ", b + " opening ", c + " waiting "}},
        {"AWaitingPortIsNotServedByNews",
         {at_ms(1, b, updater::PortWaiting{}), at_ms(2, b, updater::Connected{})},
         {b + " waiting "}},
        {"AReplugStartsAfresh",
         joined({flashed(a).events(),
                 {at_ms(9000, a, updater::PortGone{})},
                 ServiceScript(a).events()}),
         {a + " opening "}},
    };
}

class Ports : public testing::TestWithParam<PortsCase> {};

TEST_P(Ports, HoldWhatTheFactsLeave) {
    // The bench needs a name of its own here so that it outlives the loop over ports().
    const auto bench = fold(GetParam().events);
    std::vector<std::string> ports;
    for (const auto& port : bench.ports()) ports.push_back(summary(port));
    EXPECT_EQ(ports, GetParam().ports);
}

INSTANTIATE_TEST_SUITE_P(Facts, Ports, testing::ValuesIn(ports_cases()),
                         talvex::testing_support::CaseName{});

TEST(Ports, InServiceAndWaitingAreCounted) {
    // USB0 and USB2 are opening, which makes two in service. USB1 has ended and is still plugged
    // in but no longer counts, and USB3 only waits, so it falls in the other count.
    const auto bench =
        fold(joined({ServiceScript("/dev/ttyUSB0").events(),
                     ServiceScript("/dev/ttyUSB1").ended(3, Ending::NoAnswer).events(),
                     ServiceScript("/dev/ttyUSB2").events(),
                     {at_ms(4, "/dev/ttyUSB3", updater::PortWaiting{})}}));
    EXPECT_EQ(in_service(bench), 2u);
    EXPECT_EQ(waiting(bench), 1u);
}

// The port that leaves last stands for the resting screen, with the folder's news over it.
TEST(Resting, FollowsTheLastPortToLeaveAndTheFolder) {
    Bench bench(every_report);
    EXPECT_EQ(bench.resting(), Resting::Start);
    for (const auto& event : flashed("/dev/ttyUSB0").events()) bench.take(event);
    bench.take(at_ms(9000, "/dev/ttyUSB0", updater::PortGone{}));
    ASSERT_TRUE(bench.left());
    EXPECT_EQ(bench.left()->ending, Ending::Completed);
    EXPECT_EQ(bench.resting(), Resting::LeftByDevice);
    // Images being present is no news while the folder was never reported empty, so the screen of
    // the last port stays.
    bench.take(at_ms(9001, "", updater::FolderEmpty{false}));
    EXPECT_EQ(bench.resting(), Resting::LeftByDevice);
    bench.take(at_ms(9002, "", updater::FolderEmpty{true}));
    EXPECT_EQ(bench.resting(), Resting::NoImages);
    EXPECT_TRUE(bench.folder_empty());
    // The same fact as at 9001 now changes the screen, because an empty folder came between:
    // NoImages gives way to ImagesAgain, not to the port that left.
    bench.take(at_ms(9003, "", updater::FolderEmpty{false}));
    EXPECT_EQ(bench.resting(), Resting::ImagesAgain);
}

// --- Each program's report rule decides where its bar and time stand.

struct RuleCase {
    std::string name;
    ReportRule rule;
    std::vector<updater::ServiceEvent> events;
    std::optional<BlockAt> progress;
    std::optional<TimeDue> time;
    News latest;
};
void PrintTo(const RuleCase& c, std::ostream* out) { *out << c.name; }

std::vector<RuleCase> rule_cases() {
    const ReportRule terminal{.pace = {70, 70}, .device_word_moves_bar = true};
    const ReportRule window{
        .pace = {182, 1000}, .located_moves_bar = true, .block_zero_shown = true};
    // The device names block 1280 as its location and the script adds no ask for a block, so the
    // bar can reach 1280 of 2560 only through located_moves_bar.
    const auto located = [] {
        ServiceScript script("/dev/ttyUSB0");
        script.identified_at(0).add(1300, updater::Located{talvex::protocol::UpdateLocation{1280}});
        return std::move(script).events();
    };
    // The first block is at 2402, so the ask at 2473 comes 71 ms later, just past the terminal's
    // 70, and sets both bar and time at 915. The ask at 2500 is only 27 ms after that and is held
    // back. The device's word at 2510 then moves the bar to 1000 while the time stays at 915.
    // Under the window's 182 neither ask is due, 71 and 98 ms after the first block, so its bar
    // stays at 0.
    const auto talking = [] {
        ServiceScript script("/dev/ttyUSB0");
        script.identified_at(0)
            .first_block_at(2402)
            .asked(2473, 915)
            .asked(2500, 1000)
            .add(2510, updater::InformationReceived{information(talvex::system::ModeUpdate::Update),
                                                    true});
        return std::move(script).events();
    };
    // Block 0 is asked for 298 ms after the first block, past both 70 and 182, so the terminal's
    // empty bar comes from its not setting block_zero_shown, not from its pace.
    const auto at_zero = [] {
        ServiceScript script("/dev/ttyUSB0");
        script.identified_at(0).first_block_at(2402).asked(2700, 0);
        return std::move(script).events();
    };
    return {
        {"LocatedMovesTheWindowsBar", window, located(), BlockAt{1280, 2560}, {}, News::Step},
        {"LocatedLeavesTheTerminalsGauge", terminal, located(), {}, {}, News::Step},
        {"TheDevicesWordBringsTheTerminalsGaugeToItsLastAsk", terminal, talking(),
         BlockAt{1000, 2560}, TimeDue{71, {915, 2560}}, News::DeviceReport},
        {"TheDevicesWordLeavesTheWindowsBar",
         window,
         talking(),
         BlockAt{0, 2560},
         {},
         News::DeviceReport},
        {"BlockZeroShowsOnTheWindowsBar", window, at_zero(), BlockAt{0, 2560}, {}, News::Step},
        {"BlockZeroShowsNothingOnTheTerminal", terminal, at_zero(), {}, {}, News::Step},
    };
}

class Rules : public testing::TestWithParam<RuleCase> {};

TEST_P(Rules, DecideWhereTheBarAndTimeStand) {
    const auto bench = fold(GetParam().events, GetParam().rule);
    // front() on an empty list is undefined, so the test has to stop here unless exactly one port
    // is there.
    ASSERT_EQ(bench.ports().size(), 1u);
    const auto& port = bench.ports().front();
    EXPECT_EQ(port.progress, GetParam().progress);
    EXPECT_EQ(port.time, GetParam().time);
    EXPECT_EQ(port.latest, GetParam().latest);
}

INSTANTIATE_TEST_SUITE_P(Programs, Rules, testing::ValuesIn(rule_cases()),
                         talvex::testing_support::CaseName{});

// --- The tally: what the bench has done since the program started.

TEST(Tally, CountsEachEndingByModelAndSocket) {
    const auto bench = fold(joined({
        flashed("/dev/ttyUSB0").events(),
        ServiceScript("/dev/ttyUSB1", at_socket("1-1.2"))
            .identified_at(0)
            .ended(1300, Ending::NoImageForModel)
            .events(),
        ServiceScript("/dev/ttyUSB2", at_socket("1-1.2")).ended(5, Ending::NoAnswer).events(),
        ServiceScript("/dev/ttyUSB3")
            .identified_at(0)
            .ended(1300, Ending::AlreadyComplete)
            .events(),
        ServiceScript("/dev/ttyUSB4").ended(7, Ending::Stopped).events(),
    }));
    const Tally& tally = bench.tally();
    EXPECT_EQ(tally.updated, 2u);
    EXPECT_EQ(tally.not_updated, 3u);
    // A service that ends before its model is identified is kept under ModelNumber::None, and one
    // without a socket under the empty string.
    const std::map<EndedKey, std::uint64_t> ended{
        {{Ending::Completed, ModelNumber::VelkarDroneP5, ""}, 1},
        {{Ending::NoImageForModel, ModelNumber::VelkarDroneP5, "1-1.2"}, 1},
        {{Ending::NoAnswer, ModelNumber::None, "1-1.2"}, 1},
        {{Ending::AlreadyComplete, ModelNumber::VelkarDroneP5, ""}, 1},
        {{Ending::Stopped, ModelNumber::None, ""}, 1}};
    EXPECT_EQ(tally.ended, ended);
    // The last ending taken counts, not the latest clock time: the service before it ended at 1300
    // and this one at 7. Only the wall time of the event built here is used, so its port and fact
    // do not matter.
    EXPECT_EQ(tally.last_ended, at_ms(7, "", updater::PortCount{}).wall);
}

TEST(Tally, SumsResendsAndTimesCompletedTransfersFromOpening) {
    auto quick = ServiceScript("/dev/ttyUSB0");
    quick.add(45'000, updater::Ended{Ending::Completed, 3});
    auto slow = ServiceScript("/dev/ttyUSB1");
    // AlreadyComplete counts as a completed transfer too, so its 500 s enter the sum: 45 + 500 =
    // 545.
    slow.add(500'000, updater::Ended{Ending::AlreadyComplete, 0});
    auto failed = ServiceScript("/dev/ttyUSB2");
    // A failed service adds its 4 resends to the 3 above, making 7, but its 20 s are kept out of
    // the times.
    failed.add(20'000, updater::Ended{Ending::TimeLimit, 4});
    // Copies the tally, since the bench from fold is gone at the end of this statement and a
    // reference into it would dangle.
    const auto tally = fold(joined({quick.events(), slow.events(), failed.events()})).tally();
    EXPECT_EQ(tally.blocks_resent, 7u);
    const auto& seconds = tally.completed_transfers;
    EXPECT_EQ(seconds.count, 2u);
    EXPECT_DOUBLE_EQ(seconds.sum_seconds, 545.0);
    // Cumulative: 45 s is within 60 and every bound above; 500 s only within 600.
    EXPECT_EQ(seconds.bucket_counts,
              (std::array<std::uint64_t, transfer_seconds_bounds.size()>{0, 1, 1, 1, 1, 1, 2}));
}

TEST(Tally, KeepsTheLastImageChosenPerModel) {
    auto newer = image_chosen();
    newer.file = "firmware/p5-new.bin";
    newer.sha256 = std::string(64, 'b');
    const auto tally =
        fold(joined({ServiceScript("/dev/ttyUSB0").identified_at(0).events(),
                     ServiceScript("/dev/ttyUSB1").identified_at(0).add(1300, newer).events()}))
            .tally();
    ASSERT_EQ(tally.images.size(), 1u);
    EXPECT_EQ(tally.images.at(ModelNumber::VelkarDroneP5).file, "firmware/p5-new.bin");
    EXPECT_EQ(tally.images.at(ModelNumber::VelkarDroneP5).sha256, std::string(64, 'b'));
}

// --- The day's count line.

struct CountCase {
    std::string name;
    std::vector<updater::ServiceEvent> events;
    std::string line;
};
void PrintTo(const CountCase& c, std::ostream* out) { *out << c.name; }

class CountLine : public testing::TestWithParam<CountCase> {};

TEST_P(CountLine, CountsCompleteAndEveryOtherEnding) {
    EXPECT_EQ(count_line(fold(GetParam().events).tally()), GetParam().line);
}

// The tally counts services, not ports: one port flashed, unplugged and then ended with NoAnswer
// adds one to each side. EarlyComplete falls on the opposite side from AlreadyComplete despite the
// name, and a service still open is on neither.
INSTANTIATE_TEST_SUITE_P(
    Facts, CountLine,
    testing::Values(
        CountCase{"NothingYet", {}, "Updated: 0  Not updated: 0"},
        CountCase{"OneUpdated", flashed("/dev/ttyUSB0").events(), "Updated: 1  Not updated: 0"},
        CountCase{"UpToDateCountsAsUpdated",
                  ServiceScript("/dev/ttyUSB0").ended(5, Ending::AlreadyComplete).events(),
                  "Updated: 1  Not updated: 0"},
        CountCase{"CompleteSaidEarlyIsNotUpdated",
                  ServiceScript("/dev/ttyUSB0").ended(5, Ending::EarlyComplete).events(),
                  "Updated: 0  Not updated: 1"},
        CountCase{"StoppedIsNotUpdated",
                  ServiceScript("/dev/ttyUSB0").ended(5, Ending::Stopped).events(),
                  "Updated: 0  Not updated: 1"},
        CountCase{"AServiceInProgressIsNotCounted",
                  ServiceScript("/dev/ttyUSB0").identified_at(0).events(),
                  "Updated: 0  Not updated: 0"},
        CountCase{"TheSamePortServedAgainCountsTwice",
                  joined({flashed("/dev/ttyUSB0").events(),
                          {at_ms(9000, "/dev/ttyUSB0", updater::PortGone{})},
                          ServiceScript("/dev/ttyUSB0").ended(9100, Ending::NoAnswer).events()}),
                  "Updated: 1  Not updated: 1"}),
    talvex::testing_support::CaseName{});

// --- The program's own news: records, metrics and labels.

TEST(Records, FollowTheLatestFact) {
    Bench bench(every_report);
    // With no fact taken yet, records count as on. std::get throws if another alternative is held,
    // so each check below also proves that the newer fact has replaced the older one.
    EXPECT_TRUE(std::holds_alternative<RecordsOn>(bench.records()));
    bench.take(at_ms(0, "", updater::RecordsElsewhere{"/tmp/r.jsonl", "read-only"}));
    EXPECT_EQ(std::get<updater::RecordsElsewhere>(bench.records()).path, "/tmp/r.jsonl");
    bench.take(at_ms(1, "", updater::RecordsOff{"disk full"}));
    EXPECT_EQ(std::get<updater::RecordsOff>(bench.records()).why, "disk full");
    EXPECT_FALSE(bench.labels_off());
    bench.take(at_ms(2, "", updater::LabelsOff{"not a regular file"}));
    EXPECT_EQ(bench.labels_off(), "not a regular file");
    EXPECT_FALSE(bench.metrics_off());
    bench.take(at_ms(3, "", updater::MetricsOff{"cannot replace /m.prom: Read-only file system"}));
    EXPECT_EQ(bench.metrics_off(), "cannot replace /m.prom: Read-only file system");
}

}  // namespace
}  // namespace faces
