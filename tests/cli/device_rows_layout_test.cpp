// The bench screen as text at three terminal sizes with 1, 2, 8 and 16 devices.

#include "screen/device_rows_layout.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "grid_text.hpp"
#include "presenter/terminal_view.hpp"

namespace cli::screen {
namespace {

using testing::glyph_lines;
using testing::style_lines;

// A bench in every state a row can be in: transferring, completed, left alone, not connected.
std::vector<updater::DeviceRow> bench(int count) {
    // Ports, versions and percentages come from the row's index alone, so the expected lines can
    // be written by hand; row i is the same whatever the count.
    std::vector<updater::DeviceRow> rows;
    for (int i = 0; i < count; ++i) {
        const std::string port = "/dev/ttyUSB" + std::to_string(i);
        // From index 10 on this adds a character to the version text, as it does to the port name,
        // so the 16-device tables have a wider port and version column.
        const std::string minor = std::to_string(i);
        // The four states repeat in this order: a count of 2 gives a transferring and a completed
        // row, 8 gives two of each state and 16 gives four.
        switch (i % 4) {
            case 0:
                // Reached at 0, 4, 8 and 12, so the percentages are 0.5, 25.5, 50.5 and 75.5. They
                // have exact binary forms, so two decimals print without a rounding surprise.
                rows.push_back({port, "VelkarDroneP5", "21.1." + minor + " -> 21.3.28",
                                6.25 * i + 0.5, "12 sec / 30 sec / 42 sec", false});
                break;
            case 1:
                rows.push_back({port, "VelkarDroneP5", "21.1." + minor + " -> 21.3.28", 100.0,
                                "Update Complete", true});
                break;
            case 2:
                rows.push_back({port, "VelkarDroneP6", "21.1." + minor + " -> 21.3.28", 0.0,
                                "Reconnect with bootloader mode", true});
                break;
            default:
                // Model and versions are empty, and the expected lines keep blanks in their place
                // so that the percentage stays in its column.
                rows.push_back({port, "", "", 0.0, "Failed to Connect", true});
        }
    }
    return rows;
}

// Trailing blanks dropped, and the blank lines after the last text.
std::vector<std::string> trimmed(std::vector<std::string> lines) {
    // For a line of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line
    // is erased. For "ab  " it gives 1 and the erase starts at 2.
    for (auto& line : lines) line.erase(line.find_last_not_of(' ') + 1);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// One terminal size and device count, with the text the screen must then show. The lines are
// compared after trimming, so they carry no padding at the right and no blank lines at the end.
struct BenchCase {
    const char* name;
    Size size;
    int devices;
    // Left empty for one device, where the test compares with the single-device screen and does
    // not read it.
    std::vector<std::string> lines;
};

// googletest finds this by argument-dependent lookup, so a failure names the case instead of
// dumping the struct's bytes. It has to stay in the namespace of the type.
void PrintTo(const BenchCase& c, std::ostream* out) { *out << c.name; }

// The top line stays blank. At 80 columns the gaps narrow as longer texts arrive; at 40 columns
// model and versions go, and the outcome is cut to 24 characters, which ends the line at 39 of 40.
// With 16 devices on 12 lines, USB0 to USB8 take 9 lines and the last text line counts the other
// 7, so one blank, 9 rows and the count leave the bottom line blank.
const std::vector<BenchCase> bench_cases = {
    {"one_device_80x24", {80, 24}, 1, {}},
    {"one_device_100x30", {100, 30}, 1, {}},
    {"one_device_40x12", {40, 12}, 1, {}},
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
     {"", " USB0  0.50%   12 sec / 30 sec / 42 sec", " USB1 100.00%  Update Complete"}},
    {"devices_8_40x12",
     {40, 12},
     8,
     {"", " USB0  0.50%   12 sec / 30 sec / 42 sec", " USB1 100.00%  Update Complete",
      " USB2  0.00%   Reconnect with bootloade", " USB3  0.00%   Failed to Connect",
      " USB4  25.50%  12 sec / 30 sec / 42 sec", " USB5 100.00%  Update Complete",
      " USB6  0.00%   Reconnect with bootloade", " USB7  0.00%   Failed to Connect"}},
    {"devices_16_40x12",
     {40, 12},
     16,
     {"", " USB0  0.50%   12 sec / 30 sec / 42 sec", " USB1 100.00%  Update Complete",
      " USB2  0.00%   Reconnect with bootloade", " USB3  0.00%   Failed to Connect",
      " USB4  25.50%  12 sec / 30 sec / 42 sec", " USB5 100.00%  Update Complete",
      " USB6  0.00%   Reconnect with bootloade", " USB7  0.00%   Failed to Connect",
      " USB8  50.50%  12 sec / 30 sec / 42 sec", " +7 more"}},
};

class BenchScreen : public ::testing::TestWithParam<BenchCase> {};

TEST_P(BenchScreen, ShowsOneLinePerDeviceInPlugOrder) {
    const BenchCase& c = GetParam();
    presenter::TerminalView view;
    view.rows = bench(c.devices);
    const CellGrid grid = presenter::lay_out(c.size, view);
    EXPECT_EQ(grid.size(), c.size);
    // The switch between the two screens is tested here: a count of 1 takes the single-device one,
    // and 2 is the smallest count that gets a table of rows.
    if (c.devices < 2) {
        // One device keeps the single-device screen as it is.
        EXPECT_EQ(grid, lay_out_screen(c.size, view.single));
        return;
    }
    // Trimming hides missing cells at the right and bottom, so the size check above is what holds
    // the grid to the whole terminal.
    EXPECT_EQ(trimmed(glyph_lines(grid)), c.lines);
}

// The case names become part of the test names, so they need to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sizes, BenchScreen, ::testing::ValuesIn(bench_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Texts in white, the gauge filled in green for its share and light grey for the rest.
TEST(BenchScreen, DrawsTextsWhiteAndEachGaugeFilledByItsShare) {
    std::vector<updater::DeviceRow> rows = bench(2);
    // The gauge is 14 cells wide at this size, so 50 percent fills 7 of them, while the 0.5
    // percent of the first row is 0.07 of a cell and fills none.
    rows[1].percent = 50.0;
    const auto styles = style_lines(lay_out_device_rows({80, 4}, rows));
    EXPECT_EQ(styles, (std::vector<std::string>{
                          std::string(80, '.'),
                          ".WWWW.WWWWWWWWWWWWW.WWWWWWWWWWWWWWWWW.DDDDDDDDDDDDDD."
                          "WWWWWWWWWWWWWWWWWWWWWWWW...",
                          ".WWWW.WWWWWWWWWWWWW.WWWWWWWWWWWWWWWWW.GGGGGGGDDDDDDD."
                          "WWWWWWWWWWWWWWW............",
                          std::string(80, '.'),
                      }));
}

// Carries its own rows instead of a count, so that a case can use port names and texts that bench
// does not make.
struct CutCase {
    const char* name;
    Size size;
    std::vector<updater::DeviceRow> rows;
    std::vector<std::string> lines;
};

void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }

class BenchEdges : public ::testing::TestWithParam<CutCase> {};

TEST_P(BenchEdges, CutWithoutFailing) {
    const CutCase& c = GetParam();
    EXPECT_EQ(trimmed(glyph_lines(lay_out_device_rows(c.size, c.rows))), c.lines);
}

// In 40x3 one line is left between the blank top and bottom, and the count takes it rather than a
// row: +2 more. At 16 columns the outcome goes entirely while port and percentage stay. The
// /dev/tty prefix is dropped from ttyACM0, but COM7 has none and shows whole. In the last case an
// outcome of 34 characters pushes out the model at 80 columns, where the 30 characters of the
// bench's longest text still left room for it.
INSTANTIATE_TEST_SUITE_P(
    Cases, BenchEdges,
    ::testing::Values(
        CutCase{"nothing_fits_2x2", {2, 2}, bench(2), {}},
        CutCase{"one_line_holds_only_the_count", {40, 3}, bench(2), {"", " +2 more"}},
        CutCase{"narrow_line_cuts_at_the_edge",
                {16, 4},
                bench(2),
                {"", " USB0  0.50%", " USB1 100.00%"}},
        CutCase{"other_port_names_and_accented_texts",
                {60, 4},
                {{"/dev/ttyACM0", "VelkarDroneP5", "1.0.0 -> 1.0.1", 10.0, "é ü", false},
                 {"COM7", "", "", 0.0, "", false}},
                {"", " ACM0 VelkarDroneP5 1.0.0 -> 1.0.1     10.00%     é ü",
                 " COM7                                  0.00%"}},
        CutCase{"longest_outcome_whole_before_the_model",
                {80, 5},
                {{"/dev/ttyUSB0", "VelkarDroneP5", "21.1.5 -> 21.3.28", 42.5,
                  "12 sec / 16 sec / 28 sec", false},
                 {"/dev/ttyUSB1", "VelkarDroneP6", "", 0.0, "Can't find available firmware file",
                  true}},
                {"", " USB0 21.1.5 -> 21.3.28     42.50%     12 sec / 16 sec / 28 sec",
                 " USB1                       0.00%      Can't find available "
                 "firmware file"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cli::screen
