// The bench screen as text at 80x24, 40x12 and 100x30 with 1, 2, 4, 8 and 16 devices, its looks,
// and how long texts, many rows and notices are fitted.

#include "screen/device_rows_layout.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "bench_sample.hpp"
#include "grid_text.hpp"
#include "presenter/terminal_view.hpp"

namespace cli::screen {
namespace {

using testing::bench;
using testing::glyph_lines;
using testing::style_lines;

// Trailing blanks dropped, and the blank lines after the last text.
std::vector<std::string> trimmed(std::vector<std::string> lines) {
    // On a line of nothing but blanks find_last_not_of returns npos, and npos + 1 wraps to 0, so
    // erase(0) empties the line. The loop after this one needs that: it recognises a blank line by
    // its being empty.
    for (auto& line : lines) line.erase(line.find_last_not_of(' ') + 1);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// One screen to check. The expected lines are compared after trimming, so they are written without
// trailing blanks and without the empty lines at the bottom, while the blank line at the top has
// to be there as "".
struct BenchCase {
    // Serves both as the printed parameter and as the test's name suffix, so it must be unique
    // among the cases and hold only letters, digits and underscores, as GoogleTest demands of such
    // names.
    const char* name;
    Size size;
    // Below 2 the test compares with the single-device screen and does not look at the expected
    // lines, which is why those cases leave them empty.
    int devices;
    std::vector<std::string> lines;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BenchCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const BenchCase& c, std::ostream* out) { *out << c.name; }

// The sample devices repeat in fours: transfer under way, complete, reconnect, failed to connect.
// The gauge takes what the widest texts leave. With 4 devices at 80 columns it starts at column 38
// and is 10 cells wide: 38 + 10 + 1 blank + 30 for "Reconnect with bootloader mode" + 1 margin =
// 80. With 16, "USB10" and "21.1.10" each widen their column by one cell for every row, leaving 8.
// Where there is room, as at 100 columns, it is 14 wide.
const std::vector<BenchCase> bench_cases = {
    {"one_device_80x24", {80, 24}, 1, {}},
    {"one_device_100x30", {100, 30}, 1, {}},
    {"one_device_40x12", {40, 12}, 1, {}},
    {"devices_4_80x24",
     {80, 24},
     4,
     {"", " USB0 VelkarDroneP5 21.1.0 -> 21.3.28   0.50%    12 sec / 30 sec / 42 sec",
      " USB1 VelkarDroneP5 21.1.1 -> 21.3.28  100.00%   Update Complete",
      " USB2 VelkarDroneP6 21.1.2 -> 21.3.28   0.00%    Reconnect with bootloader mode",
      " USB3                                   0.00%    Failed to Connect"}},
    // Too narrow for a gauge beside the status: one cell shows the outcome, or the gauge of a
    // transfer under way; name and model stay.
    {"devices_4_40x12",
     {40, 12},
     4,
     {"", " USB0 VelkarDroneP5        0.50%", " USB1 VelkarDroneP5 Update Complete",
      " USB2 VelkarDroneP6 Reconnect with boo…", " USB3               Failed to Connect"}},
    {"devices_2_80x24",
     {80, 24},
     2,
     {"", " USB0 VelkarDroneP5 21.1.0 -> 21.3.28     0.50%      12 sec / 30 sec / 42 sec",
      " USB1 VelkarDroneP5 21.1.1 -> 21.3.28    100.00%     Update Complete"}},
    {"devices_8_80x24",
     {80, 24},
     8,
     {"", " USB0 VelkarDroneP5 21.1.0 -> 21.3.28   0.50%    12 sec / 30 sec / 42 sec",
      " USB1 VelkarDroneP5 21.1.1 -> 21.3.28  100.00%   Update Complete",
      " USB2 VelkarDroneP6 21.1.2 -> 21.3.28   0.00%    Reconnect with bootloader mode",
      " USB3                                   0.00%    Failed to Connect",
      " USB4 VelkarDroneP5 21.1.4 -> 21.3.28   25.50%   12 sec / 30 sec / 42 sec",
      " USB5 VelkarDroneP5 21.1.5 -> 21.3.28  100.00%   Update Complete",
      " USB6 VelkarDroneP6 21.1.6 -> 21.3.28   0.00%    Reconnect with bootloader mode",
      " USB7                                   0.00%    Failed to Connect"}},
    {"devices_16_80x24",
     {80, 24},
     16,
     {"", " USB0  VelkarDroneP5 21.1.0 -> 21.3.28   0.50%   12 sec / 30 sec / 42 sec",
      " USB1  VelkarDroneP5 21.1.1 -> 21.3.28  100.00%  Update Complete",
      " USB2  VelkarDroneP6 21.1.2 -> 21.3.28   0.00%   Reconnect with bootloader mode",
      " USB3                                    0.00%   Failed to Connect",
      " USB4  VelkarDroneP5 21.1.4 -> 21.3.28   25.50%  12 sec / 30 sec / 42 sec",
      " USB5  VelkarDroneP5 21.1.5 -> 21.3.28  100.00%  Update Complete",
      " USB6  VelkarDroneP6 21.1.6 -> 21.3.28   0.00%   Reconnect with bootloader mode",
      " USB7                                    0.00%   Failed to Connect",
      " USB8  VelkarDroneP5 21.1.8 -> 21.3.28   50.50%  12 sec / 30 sec / 42 sec",
      " USB9  VelkarDroneP5 21.1.9 -> 21.3.28  100.00%  Update Complete",
      " USB10 VelkarDroneP6 21.1.10 -> 21.3.28  0.00%   Reconnect with bootloader mode",
      " USB11                                   0.00%   Failed to Connect",
      " USB12 VelkarDroneP5 21.1.12 -> 21.3.28  75.50%  12 sec / 30 sec / 42 sec",
      " USB13 VelkarDroneP5 21.1.13 -> 21.3.28 100.00%  Update Complete",
      " USB14 VelkarDroneP6 21.1.14 -> 21.3.28  0.00%   Reconnect with bootloader mode",
      " USB15                                   0.00%   Failed to Connect"}},
    {"devices_2_100x30",
     {100, 30},
     2,
     {"", " USB0 VelkarDroneP5 21.1.0 -> 21.3.28     0.50%      12 sec / 30 sec / 42 sec",
      " USB1 VelkarDroneP5 21.1.1 -> 21.3.28    100.00%     Update Complete"}},
    {"devices_8_100x30",
     {100, 30},
     8,
     {"", " USB0 VelkarDroneP5 21.1.0 -> 21.3.28     0.50%      12 sec / 30 sec / 42 sec",
      " USB1 VelkarDroneP5 21.1.1 -> 21.3.28    100.00%     Update Complete",
      " USB2 VelkarDroneP6 21.1.2 -> 21.3.28     0.00%      Reconnect with bootloader mode",
      " USB3                                     0.00%      Failed to Connect",
      " USB4 VelkarDroneP5 21.1.4 -> 21.3.28     25.50%     12 sec / 30 sec / 42 sec",
      " USB5 VelkarDroneP5 21.1.5 -> 21.3.28    100.00%     Update Complete",
      " USB6 VelkarDroneP6 21.1.6 -> 21.3.28     0.00%      Reconnect with bootloader mode",
      " USB7                                     0.00%      Failed to Connect"}},
    {"devices_16_100x30",
     {100, 30},
     16,
     {"", " USB0  VelkarDroneP5 21.1.0 -> 21.3.28      0.50%      12 sec / 30 sec / 42 sec",
      " USB1  VelkarDroneP5 21.1.1 -> 21.3.28     100.00%     Update Complete",
      " USB2  VelkarDroneP6 21.1.2 -> 21.3.28      0.00%      Reconnect with bootloader mode",
      " USB3                                       0.00%      Failed to Connect",
      " USB4  VelkarDroneP5 21.1.4 -> 21.3.28      25.50%     12 sec / 30 sec / 42 sec",
      " USB5  VelkarDroneP5 21.1.5 -> 21.3.28     100.00%     Update Complete",
      " USB6  VelkarDroneP6 21.1.6 -> 21.3.28      0.00%      Reconnect with bootloader mode",
      " USB7                                       0.00%      Failed to Connect",
      " USB8  VelkarDroneP5 21.1.8 -> 21.3.28      50.50%     12 sec / 30 sec / 42 sec",
      " USB9  VelkarDroneP5 21.1.9 -> 21.3.28     100.00%     Update Complete",
      " USB10 VelkarDroneP6 21.1.10 -> 21.3.28     0.00%      Reconnect with bootloader mode",
      " USB11                                      0.00%      Failed to Connect",
      " USB12 VelkarDroneP5 21.1.12 -> 21.3.28     75.50%     12 sec / 30 sec / 42 sec",
      " USB13 VelkarDroneP5 21.1.13 -> 21.3.28    100.00%     Update Complete",
      " USB14 VelkarDroneP6 21.1.14 -> 21.3.28     0.00%      Reconnect with bootloader mode",
      " USB15                                      0.00%      Failed to Connect"}},
    {"devices_2_40x12",
     {40, 12},
     2,
     {"", " USB0 VelkarDroneP5        0.50%", " USB1 VelkarDroneP5 Update Complete"}},
    {"devices_8_40x12",
     {40, 12},
     8,
     {"", " USB0 VelkarDroneP5        0.50%", " USB1 VelkarDroneP5 Update Complete",
      " USB2 VelkarDroneP6 Reconnect with boo…", " USB3               Failed to Connect",
      " USB4 VelkarDroneP5       25.50%", " USB5 VelkarDroneP5 Update Complete",
      " USB6 VelkarDroneP6 Reconnect with boo…", " USB7               Failed to Connect"}},
    // More rows than lines: those that need a hand come first, none behind "+N more".
    {"devices_16_40x12",
     {40, 12},
     16,
     {"", " USB2  VelkarDroneP6 Reconnect with bo…", " USB3                Failed to Connect",
      " USB6  VelkarDroneP6 Reconnect with bo…", " USB7                Failed to Connect",
      " USB10 VelkarDroneP6 Reconnect with bo…", " USB11               Failed to Connect",
      " USB14 VelkarDroneP6 Reconnect with bo…", " USB15               Failed to Connect",
      " USB0  VelkarDroneP5       0.50%", " +7 more"}},
};

// The plain TEST further down shares the suite name but not this fixture: the parameterised runs
// are listed under "Sizes/BenchScreen", that one under "BenchScreen".
class BenchScreen : public ::testing::TestWithParam<BenchCase> {};

// Goes through presenter::lay_out, so it also checks the choice between the single screen and the
// bench. Plug order holds where all the rows fit; the case of 16 devices at 40x12 expects the rows
// that need a hand ahead of the others.
TEST_P(BenchScreen, ShowsOneLinePerDeviceInPlugOrder) {
    const BenchCase& c = GetParam();
    presenter::TerminalView view;
    // Only the rows are filled in; view.single keeps its default value, and the one-device cases
    // compare against that same value.
    view.rows = bench(c.devices);
    const CellGrid grid = presenter::lay_out(c.size, view);
    EXPECT_EQ(grid.size(), c.size);
    if (c.devices < 2) {
        // One device keeps the single-device screen as it is.
        EXPECT_EQ(grid, lay_out_screen(c.size, view.single));
        // Those cases carry no expected lines, so going on to the text comparison would fail for
        // any text on the single screen.
        return;
    }
    EXPECT_EQ(trimmed(glyph_lines(grid)), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BenchScreen, ::testing::ValuesIn(bench_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The day's count takes the screen's last line, centred, on the single screen and the bench alike,
// and moves nothing else: every other line is as it is without it.
struct CountCase {
    const char* name;
    Size size;
    int devices;
    // The blanks on both sides halved, rounded down. The count used by the test is 27 characters
    // long, so it starts at (80 - 27) / 2 = 26, at (40 - 27) / 2 = 6 and at (100 - 27) / 2 = 36. A
    // count of another length in the test needs these numbers worked out again.
    int left;  // where the count starts on the last line
};
void PrintTo(const CountCase& c, std::ostream* out) { *out << c.name; }

class DaysCount : public ::testing::TestWithParam<CountCase> {};

// Lays out the same view twice, first without and then with the count, and compares the two texts
// line by line. No screen is spelled out here, so a change to the rows' layout alone does not
// touch this test.
TEST_P(DaysCount, StandsOnTheLastLineAndMovesNothingElse) {
    const CountCase& c = GetParam();
    presenter::TerminalView view;
    view.rows = bench(c.devices);
    // With a notice on the screen, the comparison also shows that the count does not push the
    // notice to another line.
    view.notices = {"Update records are off: No space left on device"};
    // Must be taken before the count is set, since the same view is changed and laid out again.
    const auto without = glyph_lines(presenter::lay_out(c.size, view));
    view.count = "Updated: 12  Not updated: 3";
    auto with = glyph_lines(presenter::lay_out(c.size, view));
    // Ends the test when the heights differ, because the exchange of last lines below makes sense
    // only for screens of equal height.
    ASSERT_EQ(with.size(), without.size());
    EXPECT_EQ(with.back(), testing::line_with(c.size.columns, c.left, view.count));
    // The count's own line has been checked by now. Putting the other screen's last line in its
    // place lets one comparison cover all the remaining lines.
    with.back() = without.back();
    EXPECT_EQ(with, without);
}

// Covers the single screen and benches both with all rows shown and, with 16 devices at 80x24,
// with a nearly full screen.
INSTANTIATE_TEST_SUITE_P(Sizes, DaysCount,
                         ::testing::Values(CountCase{"single_80x24", {80, 24}, 1, 26},
                                           CountCase{"single_40x12", {40, 12}, 1, 6},
                                           CountCase{"bench_80x24", {80, 24}, 4, 26},
                                           CountCase{"bench_16_80x24", {80, 24}, 16, 26},
                                           CountCase{"bench_40x12", {40, 12}, 4, 6},
                                           CountCase{"bench_100x30", {100, 30}, 8, 36}),
                         [](const auto& info) { return std::string(info.param.name); });

// Texts in the terminal's own colours, outcomes in their tone, the gauge filled in green for its
// share and light grey for the rest; a notice in bold on the last line.
TEST(BenchScreen, DrawsTextsPlainOutcomesInTheirToneAndEachGaugeFilledByItsShare) {
    std::vector<faces::DeviceRow> rows = bench(3);
    // The row keeps its complete tone and text; only the share changes, so that one gauge is part
    // filled: 50% of 10 cells gives five filled and five empty. The first row's 0.50% comes to a
    // twentieth of a cell and fills none.
    rows[1].percent = 50.0;
    const auto styles = style_lines(
        lay_out_device_rows({80, 6}, rows, {"Update records are off: No space left on device"}));
    // One letter per cell: '.' plain, G filled gauge, D the gauge's rest, C the complete tone, F
    // the tone of a row that needs a hand, B bold. Each line must add up to 80, as 38 + 5 + 5 + 1
    // + 15 + 16 does. The notice's 47 characters are centred from column 16 on the fifth line; the
    // sixth stays free.
    EXPECT_EQ(
        styles,
        (std::vector<std::string>{
            std::string(80, '.'),
            std::string(38, '.') + std::string(10, 'D') + std::string(32, '.'),
            std::string(38, '.') + "GGGGGDDDDD." + std::string(15, 'C') + std::string(16, '.'),
            std::string(38, '.') + std::string(10, 'D') + "." + std::string(30, 'F') + ".",
            "................" + std::string(47, 'B') + ".................",
            std::string(80, '.'),
        }));
}

// A bench whose first row's socket has a 70-character label.
std::vector<faces::DeviceRow> labelled(std::vector<faces::DeviceRow> rows) {
    // A place is shown instead of the port's name, so this row no longer reads USB0 while the
    // others keep their names. The rows must not be empty, as front() on an empty vector is
    // undefined.
    rows.front().place = "Bench A, upper shelf, left-hand hub, socket 1 (next to the power strip)";
    return rows;
}

// Unlike BenchCase this carries the rows themselves, so a case can set labels, port names and
// texts that the sample bench does not have.
struct CutCase {
    const char* name;
    Size size;
    std::vector<faces::DeviceRow> rows;
    // An empty list means that no text at all is drawn, as at 2x2.
    std::vector<std::string> lines;
};

void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }

class BenchEdges : public ::testing::TestWithParam<CutCase> {};

// Calls lay_out_device_rows directly, without the presenter and without notices, so the rows alone
// decide what is drawn.
TEST_P(BenchEdges, CutWithoutFailing) {
    const CutCase& c = GetParam();
    EXPECT_EQ(trimmed(glyph_lines(lay_out_device_rows(c.size, c.rows))), c.lines);
}

// Two of every four sample devices need a hand, so 20 of 40 do. At 40x12 nine rows fit between the
// blank top line and the "+N more" line, with the last line left free: 40 - 9 = 31 are left out,
// 20 - 9 = 11 of them in need. In the last case the versions' 17 cells and a blank would leave the
// gauge 80 - 38 - 1 - 34 - 1 = 6 cells, fewer than "100.00%" takes, so they are dropped for every
// row.
INSTANTIATE_TEST_SUITE_P(
    Cases, BenchEdges,
    ::testing::Values(
        CutCase{"nothing_fits_2x2", {2, 2}, bench(2), {}},
        CutCase{"one_line_holds_only_the_count", {40, 3}, bench(2), {"", " +2 more"}},
        CutCase{"narrow_line_cuts_at_the_edge",
                {16, 4},
                bench(2),
                {"", " USB0 VelkarDr…", " USB1 VelkarDr…"}},
        CutCase{"other_port_names_and_accented_texts",
                {60, 4},
                {{"/dev/ttyACM0", "VelkarDroneP5", "1.0.0 -> 1.0.1", 10.0, "é ü", false},
                 {"COM7", "", "", 0.0, "", false}},
                {"", " ACM0 VelkarDroneP5 1.0.0 -> 1.0.1     10.00%     é ü",
                 " COM7                                  0.00%"}},
        // Nothing in a label or a device's text reorders or breaks a line.
        CutCase{"bidi_and_line_separators_shown_escaped",
                {60, 4},
                [] {
                    // The lambda is called on the spot, since two of the sample's texts must be
                    // changed before the rows go into the case.
                    auto rows = bench(2);
                    // U+202E turns the direction of the text after it. Its escape is drawn as
                    // eight characters, so the name column grows to 2 + 8 = 10 cells and the USB1
                    // row is padded to match.
                    rows[0].place = "A1\u202E";
                    // U+2028 is a line separator; the status must stay on its row with the escape
                    // in its place.
                    rows[0].status = "12 sec\u2028/ 30 sec";
                    return rows;
                }(),
                {"", " A1\\u{202e} VelkarDroneP5   0.50%    12 sec\\u{2028}/ 30 sec",
                 " USB1       VelkarDroneP5  100.00%   Update Complete"}},
        // The count says how many of the rows left out need a hand.
        CutCase{
            "more_rows_in_need_than_lines_40x12",
            {40, 12},
            bench(40),
            {"", " USB2  VelkarDroneP6 Reconnect with bo…",
             " USB3                Failed to Connect", " USB6  VelkarDroneP6 Reconnect with bo…",
             " USB7                Failed to Connect", " USB10 VelkarDroneP6 Reconnect with bo…",
             " USB11               Failed to Connect", " USB14 VelkarDroneP6 Reconnect with bo…",
             " USB15               Failed to Connect", " USB18 VelkarDroneP6 Reconnect with bo…",
             " +31 more, 11 failed"}},
        // A long label is cut in its own cell; every row's model and outcome stay whole.
        CutCase{"long_hub_label_80x24",
                {80, 24},
                labelled(bench(4)),
                {"", " Bench A, up… VelkarDroneP5     0.50%      12 sec / 30 sec / 42 sec",
                 " USB1         VelkarDroneP5    100.00%     Update Complete",
                 " USB2         VelkarDroneP6     0.00%      Reconnect with bootloader mode",
                 " USB3                           0.00%      Failed to Connect"}},
        // The versions give way first; the model stays.
        CutCase{"longest_outcome_whole_beside_the_model",
                {80, 5},
                {{"/dev/ttyUSB0", "VelkarDroneP5", "21.1.5 -> 21.3.28", 42.5,
                  "12 sec / 16 sec / 28 sec", false},
                 {"/dev/ttyUSB1", "VelkarDroneP6", "", 0.0, "Can't find available firmware file",
                  true}},
                {"", " USB0 VelkarDroneP5     42.50%     12 sec / 16 sec / 28 sec",
                 " USB1 VelkarDroneP6     0.00%      Can't find available firmware file"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cli::screen
