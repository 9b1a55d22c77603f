// One ending per service: a silent device, a device of a model no table knows, a device that
// says Complete before the image's end went out, a transfer that hits its time limit and a
// device unplugged mid-transfer each read the same on the terminal's row and single screen, in
// the window's row and its status line or console trace, and in the update record's line.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "presenter/terminal_presenter.hpp"
#include "presenter/window_presenter.hpp"
#include "service_script.hpp"
#include "updater/recorder.hpp"
#include "updater/update_record.hpp"

namespace {

using namespace updater_test;

struct EndingCase {
    std::string name;
    ServiceScript script;
    std::string text;
    std::string ending;  // the record's word for it
    // The window's single view shows it in its status line; the others go to its trace.
    bool on_window_status = false;
};
void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name; }

std::vector<EndingCase> cases() {
    ServiceScript silent("/dev/ttyUSB1");
    silent.add(0, updater::Connected{}).ended(1201, Ending::NoAnswer);
    ServiceScript limited("/dev/ttyUSB1");
    limited.identified_at(0).first_block_at(2402).asked(9000, 4).ended(302'403, Ending::TimeLimit);
    ServiceScript unplugged("/dev/ttyUSB1");
    unplugged.identified_at(0).first_block_at(2402).asked(3000, 600).ended(3100,
                                                                           Ending::Disconnected);
    auto off_the_table = information(talvex::system::ModeUpdate::Ready);
    off_the_table.model_number = talvex::system::ModelNumber::None;
    ServiceScript unknown("/dev/ttyUSB1");
    unknown.add(0, updater::Connected{})
        .add(5, updater::InformationReceived{off_the_table})
        .ended(5, Ending::UnknownModel);
    ServiceScript early("/dev/ttyUSB1");
    early.identified_at(0).first_block_at(2402).asked(2500, 40).complete_said(
        2510, Ending::EarlyComplete);
    return {
        {"SilentDevice", silent, "No answer from the device", "no_answer"},
        {"ModelOffTheTable", unknown, "Unknown device model", "unknown_model", true},
        {"CompleteBeforeTheLastBlock", early, "Device said Complete early", "early_complete", true},
        {"TimeLimitedTransfer", limited, "Update not completed", "time_limit"},
        {"UnpluggedDevice", unplugged, "Device disconnected", "disconnected"}};
}

// The case's device beside a second one still in service, so both programs show rows.
std::vector<updater::ServiceEvent> on_a_bench(const ServiceScript& script) {
    auto events = ServiceScript("/dev/ttyUSB0").events();
    events.insert(events.end(), script.events().begin(), script.events().end());
    return events;
}

class EndingsAgree : public testing::TestWithParam<EndingCase> {};

TEST_P(EndingsAgree, OnTheTerminalsScreenAndRow) {
    const auto& wanted = GetParam().text;
    cli::presenter::TerminalPresenter alone("Press any key to exit.");
    for (const auto& event : GetParam().script.events()) alone.take(event);
    EXPECT_EQ(alone.view().single.status, wanted);

    cli::presenter::TerminalPresenter bench("Press any key to exit.");
    for (const auto& event : on_a_bench(GetParam().script)) bench.take(event);
    ASSERT_EQ(bench.view().rows.size(), 2u);
    EXPECT_EQ(bench.view().rows[1].status, wanted);
    EXPECT_EQ(bench.view().rows[1].tone, faces::RowTone::Failed);
}

TEST_P(EndingsAgree, InTheWindowsStatusOrTraceAndRow) {
    const auto& wanted = GetParam().text;
    // The status line belongs to the single view, which shows the device alone on the bench.
    gui::presenter::WindowPresenter alone;
    for (const auto& event : GetParam().script.events()) alone.take(event);
    const auto trace = alone.take_trace();
    ASSERT_FALSE(trace.empty());
    if (GetParam().on_window_status) {
        EXPECT_EQ(alone.wanted().single.status, wanted);
    } else {
        EXPECT_EQ(trace.back(), wanted);
    }

    gui::presenter::WindowPresenter bench;
    for (const auto& event : on_a_bench(GetParam().script)) bench.take(event);
    ASSERT_EQ(bench.wanted().rows.size(), 2u);
    EXPECT_EQ(bench.wanted().rows[1].status, wanted);
    EXPECT_EQ(bench.wanted().rows[1].tone, faces::RowTone::Failed);
}

TEST_P(EndingsAgree, InTheRecord) {
    std::vector<updater::ServiceRecord> records;
    updater::record::Recorder recorder(
        [&records](const updater::ServiceRecord& record) { records.push_back(record); });
    for (const auto& event : GetParam().script.events()) recorder.take(event);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].outcome, GetParam().text);
    EXPECT_EQ(records[0].ending, GetParam().ending);
    EXPECT_NE(updater::record::to_json_line(records[0])
                  .find("\"outcome\":\"" + GetParam().text + "\",\"ending\":\"" +
                        GetParam().ending + "\""),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Services, EndingsAgree, testing::ValuesIn(cases()),
                         talvex::testing_support::CaseName{});

}  // namespace
