// The bench's rows as the facts of several services come in, case by case.

#include "updater/bench_rows.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace updater {
namespace {

using Step = std::function<void(BenchRows&)>;

const std::string a = "/dev/ttyUSB0";
const std::string b = "/dev/ttyUSB1";
const std::string c = "/dev/ttyACM0";

// Like its neighbours, returns a step that reports one fact when called later. Capturing by value
// matters: the steps are stored in a table and run long after these arguments are gone. An empty
// socket stands for one that is not known.
Step opening(const std::string& port, std::string socket = {}, std::string label = {}) {
    return [=](BenchRows& rows) {
        Opening fact;
        fact.socket = socket;
        fact.socket_label = label;
        rows.opening(port, fact);
    };
}
Step status(const std::string& port, std::string text) {
    return [=](BenchRows& rows) { rows.status(port, text); };
}
Step model(const std::string& port, std::string text) {
    return [=](BenchRows& rows) { rows.model(port, text); };
}
Step versions(const std::string& port, std::string text) {
    return [=](BenchRows& rows) { rows.versions(port, text); };
}
Step progress(const std::string& port, double percent) {
    return [=](BenchRows& rows) { rows.progress(port, percent); };
}
Step ended(const std::string& port, Ending ending) {
    return [=](BenchRows& rows) { rows.ended(port, ending); };
}
Step waiting(const std::string& port) {
    return [=](BenchRows& rows) { rows.waiting(port); };
}
Step gone(const std::string& port) {
    return [=](BenchRows& rows) { rows.gone(port); };
}

// Builds an expected row. The defaults describe a device still in service, so only rows that have
// ended need to give more than the text and percentage.
DeviceRow row(std::string port, std::string model, std::string versions, double percent,
              std::string status, bool ended = false, RowTone tone = RowTone::Neutral) {
    DeviceRow shown{std::move(port), std::move(model),  std::move(versions),
                    percent,         std::move(status), ended};
    // Set separately because the initialiser above stops at the ended flag.
    shown.tone = tone;
    return shown;
}

// The steps are applied in order to an empty bench, and the rows are what must be left, in display
// order.
struct TableCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<DeviceRow> rows;
};

void PrintTo(const TableCase& c, std::ostream* out) { *out << c.name; }

// Must stay below the port names, which are read while this table is initialised. Once a row has
// ended, later facts no longer alter it: progress of 100 after ApplicationMode leaves 0.0. A
// completed ending raises the percentage itself, from 99.92 to 100, while a disconnected one keeps
// its 12.5. Once gone, a port that opens again gets an empty row behind those already there. A
// waiting port that opens moves ahead of those still waiting.
const std::vector<TableCase> table_cases = {
    {"nothing_reported", {}, {}},
    {"one_service_fills_its_row",
     {opening(a), status(a, "Connected"), model(a, "VelkarDroneP5"),
      versions(a, "21.1.5 -> 21.3.28"), progress(a, 37.21), status(a, "12 sec / 30 sec / 42 sec")},
     {row(a, "VelkarDroneP5", "21.1.5 -> 21.3.28", 37.21, "12 sec / 30 sec / 42 sec")}},
    {"rows_keep_plug_order_whatever_reports_next",
     {opening(b), opening(a), opening(c), model(a, "VelkarDroneP5"), progress(b, 50.0)},
     {row(b, "", "", 50.0, ""), row(a, "VelkarDroneP5", "", 0.0, ""), row(c, "", "", 0.0, "")}},
    {"ended_row_keeps_its_outcome",
     {opening(a), model(a, "VelkarDroneP5"), ended(a, Ending::ApplicationMode), status(a, "late"),
      progress(a, 100.0), model(a, "VelkarDroneP6")},
     {row(a, "VelkarDroneP5", "", 0.0, "Reconnect with bootloader mode", true, RowTone::Failed)}},
    {"ended_row_goes_when_unplugged",
     {opening(a), opening(b), ended(a, Ending::Completed), gone(a)},
     {row(b, "", "", 0.0, "")}},
    {"unplugged_in_service_ends_disconnected",
     {opening(a), progress(a, 12.5), status(a, "3 sec / 20 sec / 23 sec"),
      ended(a, Ending::Disconnected), status(a, "late")},
     {row(a, "", "", 12.5, "Device disconnected", true, RowTone::Failed)}},
    {"replugged_port_starts_a_fresh_row_at_the_end",
     {opening(a), model(a, "VelkarDroneP5"), versions(a, "21.1.5 -> 21.3.28"), progress(a, 100.0),
      opening(b), ended(a, Ending::Completed), gone(a), opening(a)},
     {row(b, "", "", 0.0, ""), row(a, "", "", 0.0, "")}},
    {"unknown_port_gone_changes_nothing", {opening(a), gone(b)}, {row(a, "", "", 0.0, "")}},
    {"news_of_a_port_never_opened_adds_nothing",
     {status(a, "Connected"), ended(b, Ending::NoAnswer)},
     {}},
    {"every_outcome_is_kept_and_coloured",
     {opening(a), opening(b), opening(c), ended(a, Ending::NoImageForModel),
      ended(b, Ending::FailedToConnect), ended(c, Ending::Completed)},
     {row(a, "", "", 0.0, "Can't find available firmware file", true, RowTone::Failed),
      row(b, "", "", 0.0, "Failed to Connect", true, RowTone::Failed),
      row(c, "", "", 100.0, "Update Complete", true, RowTone::Complete)}},
    // Progress is told at intervals: the last told may stand short of the end.
    {"a_complete_row_reads_100_whatever_was_told_last",
     {opening(a), opening(b), progress(a, 99.92), ended(a, Ending::Completed),
      ended(b, Ending::AlreadyComplete)},
     {row(a, "", "", 100.0, "Update Complete", true, RowTone::Complete),
      row(b, "", "", 100.0, "Update Complete", true, RowTone::Complete)}},
    {"a_stopped_service_is_neutral",
     {opening(a), ended(a, Ending::Stopped)},
     {row(a, "", "", 0.0, "Update stopped", true)}},
    {"waiting_ports_wait_at_the_end_until_served",
     {opening(a), waiting(b), waiting(c), opening(b)},
     {row(a, "", "", 0.0, ""), row(b, "", "", 0.0, ""),
      row(c, "", "", 0.0, "Waiting for a free place")}},
    {"a_waiting_port_pulled_leaves", {opening(a), waiting(b), gone(b)}, {row(a, "", "", 0.0, "")}},
};

class Table : public ::testing::TestWithParam<TableCase> {};

TEST_P(Table, HoldsTheRowsTheFactsLeave) {
    BenchRows rows;
    for (const auto& step : GetParam().steps) step(rows);
    // Compares the complete list, so a surplus row or a wrong order fails as well as a wrong
    // field.
    EXPECT_EQ(rows.rows(), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Facts, Table, ::testing::ValuesIn(table_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Rows with a known socket come first in socket order, named by label or socket; the others
// keep their plug order after them.
TEST(Table, SocketsOrderAndNameTheRows) {
    BenchRows rows;
    // The rows are opened in an order unlike the expected one: the port without a socket comes
    // first here but must end last, and 1-1.10 is opened before 1-1.2.
    for (const auto& step : {opening(c), opening(a, "1-1.10"), opening(b, "1-1.2", "A2"),
                             opening("/dev/ttyUSB3", "1-1.3")}) {
        step(rows);
    }
    std::vector<std::string> shown;
    // The place is the label if there is one, as with A2 for socket 1-1.2, otherwise the socket,
    // and empty when neither is known.
    for (const auto& row : rows.rows()) shown.push_back(row.port + "=" + row.place);
    EXPECT_EQ(shown,
              (std::vector<std::string>{b + "=A2", "/dev/ttyUSB3=1-1.3", a + "=1-1.10", c + "="}));
}

TEST(SocketOrder, ComparesNumbersAsNumbers) {
    // Compared as text, 1-1.10 would come first, because the character 1 sorts before 2.
    EXPECT_TRUE(socket_before("1-1.2", "1-1.10"));
    EXPECT_FALSE(socket_before("1-1.10", "1-1.2"));
    // A socket whose parts run out first comes before the longer one that begins with it.
    EXPECT_TRUE(socket_before("1-1", "1-1.1"));
    // The earlier part decides: 1 against 2 settles it, however large the later numbers are.
    EXPECT_TRUE(socket_before("1-1.9", "2-1"));
    // A socket is not before itself, which an ordering must guarantee to be usable for sorting.
    EXPECT_FALSE(socket_before("1-1.2", "1-1.2"));
    // Leading zeros do not count: 02 is 2 and comes before 3, although it has more digits.
    EXPECT_TRUE(socket_before("1-1.02", "1-1.3"));
}

}  // namespace
}  // namespace updater
