// When the window face hands the bench rows to its page: from two devices on, and once more when
// fewer are left, so that one device keeps the page's calls as they are.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "front_outputs.hpp"

namespace updater {
namespace {

using R = PortReport;

struct PageRowsCase {
    const char* name;
    std::vector<PortReport> reports;
    // An empty list means the page must not be called at all.
    std::vector<std::size_t> row_counts_handed;  // one entry per page call
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PageRowsCase.
void PrintTo(const PageRowsCase& c, std::ostream* out) { *out << c.name; }

// In the last case the first report makes no call, b's arrival hands over 2 rows, a's ending
// changes a row and hands over 2 again, and a's departure hands over the remaining 1. The progress
// of b after that makes no call, which gives 2, 2, 1.
const std::vector<PageRowsCase> page_rows_cases = {
    {"one_device_makes_no_call",
     {R::status("a", "Connect to a"), R::model("a", "VelkarDroneP5"), R::progress("a", 50.0),
      R::ended("a", "Update Complete"), R::gone("a")},
     {}},
    {"second_device_brings_the_rows",
     {R::status("a", "Connect to a"), R::status("b", "Connect to b"), R::progress("b", 1.0)},
     {2, 2}},
    {"unchanged_rows_make_no_call",
     {R::status("a", "x"), R::status("b", "y"), R::status("b", "y")},
     {2}},
    {"down_to_one_device_once_more_then_quiet",
     {R::status("a", "x"), R::status("b", "y"), R::ended("a", "Update Complete"), R::gone("a"),
      R::progress("b", 3.0)},
     {2, 2, 1}},
};

class PageRows : public ::testing::TestWithParam<PageRowsCase> {};

TEST_P(PageRows, ReachThePageOnlyForABench) {
    std::vector<std::size_t> handed;
    // The other callbacks just accept what they get, so only calls that carry rows are recorded.
    const WindowOutputs page{
        .model = [](std::string) { return true; },
        .version = [](std::string) { return true; },
        .progress = [](std::int64_t) { return true; },
        .status = [](std::string) { return true; },
        .devices =
            [&](const std::vector<DeviceRow>& rows) {
                handed.push_back(rows.size());
                return true;
            },
    };
    // One object takes all the reports of a case, because whether a call is due depends on the
    // rows left by earlier reports.
    PageOutputs outputs(page);
    for (const auto& report : GetParam().reports) EXPECT_TRUE(outputs.device(report));
    EXPECT_EQ(handed, GetParam().row_counts_handed);
}

INSTANTIATE_TEST_SUITE_P(Reports, PageRows, ::testing::ValuesIn(page_rows_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// With no callbacks set, reports from two devices must still return true: an absent callback
// counts as accepted.
TEST(PageRows, ARefusedCallStopsTheEngineAndAPageWithoutRowsTakesThemAll) {
    WindowOutputs page{
        .model = nullptr, .version = nullptr, .progress = nullptr, .status = nullptr};
    PageOutputs without_rows(page);
    EXPECT_TRUE(without_rows.device(R::status("a", "x")));
    EXPECT_TRUE(without_rows.device(R::status("b", "y")));

    page.devices = [](const std::vector<DeviceRow>&) { return false; };
    // Starts again without devices, so the first report stays below two rows and never reaches the
    // refusing callback; the second one does, and its false comes back from device().
    PageOutputs refusing(page);
    EXPECT_TRUE(refusing.device(R::status("a", "x")));
    EXPECT_FALSE(refusing.device(R::status("b", "y")));
}

}  // namespace
}  // namespace updater
