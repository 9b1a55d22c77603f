// The bench's rows as the reports of several services come in, case by case.

#include "updater/device_rows.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace updater {
namespace {

using R = PortReport;

// A sequence of reports and the whole table it should leave behind, rows in order.
struct TableCase {
    const char* name;
    std::vector<PortReport> reports;
    std::vector<DeviceRow> rows;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TableCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const TableCase& c, std::ostream* out) { *out << c.name; }

DeviceRow row(std::string port, std::string model, std::string versions, double percent,
              std::string status, bool ended = false) {
    return DeviceRow{std::move(port), std::move(model),  std::move(versions),
                     percent,         std::move(status), ended};
}

// These must be defined above table_cases: objects in one file are initialised in order of
// definition, and the table copies the strings. The names do not sort in the order a, b, c, since
// ttyACM0 comes before ttyUSB0, so sorted rows would fail the plug order case.
const std::string a = "/dev/ttyUSB0";
const std::string b = "/dev/ttyUSB1";
const std::string c = "/dev/ttyACM0";

// What gone does depends on the row. An ended row is removed; a row still in service becomes ended
// with "Device disconnected", keeps its 12.5 percent and ignores the late status; a second gone
// then removes it. A port that reports again after removal starts with empty fields, behind the
// rows already there. A port first heard of through ended still gets a row.
const std::vector<TableCase> table_cases = {
    {"nothing_reported", {}, {}},
    {"one_service_fills_its_row",
     {R::status(a, "Connect to : " + a), R::status(a, "Connected"), R::model(a, "VelkarDroneP5"),
      R::versions(a, "21.1.5 -> 21.3.28"), R::progress(a, 37.21),
      R::status(a, "12 sec / 30 sec / 42 sec")},
     {row(a, "VelkarDroneP5", "21.1.5 -> 21.3.28", 37.21, "12 sec / 30 sec / 42 sec")}},
    {"rows_keep_plug_order_whatever_reports_next",
     {R::status(b, "Connect to : " + b), R::status(a, "Connect to : " + a),
      R::status(c, "Connect to : " + c), R::model(a, "VelkarDroneP5"), R::progress(b, 50.0)},
     {row(b, "", "", 50.0, "Connect to : " + b),
      row(a, "VelkarDroneP5", "", 0.0, "Connect to : " + a),
      row(c, "", "", 0.0, "Connect to : " + c)}},
    {"ended_row_keeps_its_outcome",
     {R::status(a, "Connect to : " + a), R::model(a, "VelkarDroneP5"),
      R::status(a, "Reconnect with bootloader mode"), R::ended(a, "Reconnect with bootloader mode"),
      R::status(a, "Connect to : " + a), R::progress(a, 100.0), R::model(a, "VelkarDroneP6")},
     {row(a, "VelkarDroneP5", "", 0.0, "Reconnect with bootloader mode", true)}},
    {"ended_row_goes_when_unplugged",
     {R::status(a, "Connect to : " + a), R::status(b, "Connect to : " + b),
      R::ended(a, "Update Complete"), R::gone(a)},
     {row(b, "", "", 0.0, "Connect to : " + b)}},
    {"unplugged_in_service_ends_disconnected_and_stays",
     {R::status(a, "Connect to : " + a), R::progress(a, 12.5),
      R::status(a, "3 sec / 20 sec / 23 sec"), R::gone(a), R::status(a, "late")},
     {row(a, "", "", 12.5, "Device disconnected", true)}},
    {"disconnected_row_goes_at_the_next_unplug_event",
     {R::status(a, "Connect to : " + a), R::gone(a), R::gone(a)},
     {}},
    {"replugged_port_starts_a_fresh_row_at_the_end",
     {R::status(a, "Connect to : " + a), R::model(a, "VelkarDroneP5"),
      R::versions(a, "21.1.5 -> 21.3.28"), R::progress(a, 100.0), R::status(b, "Connect to : " + b),
      R::ended(a, "Update Complete"), R::gone(a), R::status(a, "Connect to : " + a)},
     {row(b, "", "", 0.0, "Connect to : " + b), row(a, "", "", 0.0, "Connect to : " + a)}},
    {"unknown_port_gone_changes_nothing",
     {R::status(a, "Connect to : " + a), R::gone(b)},
     {row(a, "", "", 0.0, "Connect to : " + a)}},
    {"every_outcome_is_kept",
     {R::ended(a, "Can't find available firmware file"), R::ended(b, "Failed to Connect"),
      R::ended(c, "Update Complete")},
     {row(a, "", "", 0.0, "Can't find available firmware file", true),
      row(b, "", "", 0.0, "Failed to Connect", true),
      row(c, "", "", 0.0, "Update Complete", true)}},
};

class Table : public ::testing::TestWithParam<TableCase> {};

TEST_P(Table, HoldsTheRowsTheReportsLeave) {
    DeviceTable table;
    for (const auto& report : GetParam().reports) table.apply(report);
    EXPECT_EQ(table.rows(), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Reports, Table, ::testing::ValuesIn(table_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// apply returns true only if the rows differ afterwards. A repeated status or percentage gives
// false, as do a model for an ended row and gone for an unknown port, while the final gone removes
// a row and gives true. The table tests are registered as Reports/Table, so this plain TEST can
// share the name without sharing the fixture.
TEST(Table, TellsWhetherAReportChangedTheRows) {
    DeviceTable table;
    EXPECT_TRUE(table.apply(R::status(a, "Connect to : " + a)));
    EXPECT_FALSE(table.apply(R::status(a, "Connect to : " + a)));
    EXPECT_TRUE(table.apply(R::progress(a, 1.0)));
    EXPECT_FALSE(table.apply(R::progress(a, 1.0)));
    EXPECT_TRUE(table.apply(R::ended(a, "Failed to Connect")));
    EXPECT_FALSE(table.apply(R::model(a, "VelkarDroneP5")));
    EXPECT_FALSE(table.apply(R::gone(b)));
    EXPECT_TRUE(table.apply(R::gone(a)));
}

}  // namespace
}  // namespace updater
