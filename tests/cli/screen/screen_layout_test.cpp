// The whole screen as text and styles at several terminal sizes.

#include "screen/screen_layout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "grid_text.hpp"

namespace cli::screen {
namespace {

using testing::glyph_lines;
using testing::style_lines;

// Each case gives a terminal size and the screen's contents, and lists only what should stand out
// from an empty screen. The helpers build the expected picture from that: a blank grid of glyphs
// and one of style letters, with the listed pieces written over them. The test lays out the real
// screen once and compares its size, glyphs and styles with those pictures. A stray character
// anywhere therefore fails a case, even where the case names nothing.
struct Placement {
    int row;
    int left;
    std::string text;
};

// Both rows are included, so a screen without a gauge is written as {0, -1, 0, 0}, for which the
// drawing loop never runs. The filled cells must not exceed the width, since the difference is
// used as an unsigned length.
struct GaugeRows {
    int first;
    int last;
    int filled;  // cells from the gauge's left edge (column 2)
    int width;
};

struct LayoutCase {
    const char* name;
    Size size;
    SingleScreen screen;
    // Rows and columns count from 0. Trailing members that a case leaves out are empty: no notices
    // and no count.
    std::vector<Placement> glyphs;
    // Letters of the looks other than the terminal's own (see style_lines); texts not named here
    // take the terminal's own colours.
    std::vector<Placement> looks;
    GaugeRows gauge;
    std::vector<std::string> notices{};
    std::string count{};  // the day's count, on the screen's last line
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

std::vector<std::string> blank(Size size, char fill) {
    return std::vector<std::string>(static_cast<std::size_t>(size.rows),
                                    std::string(static_cast<std::size_t>(size.columns), fill));
}

// Over a line of one-byte cells: `text` takes as many bytes there as it has cells.
void place(std::vector<std::string>& lines, const Placement& at) {
    // Counting the bytes that do not continue a UTF-8 character gives the number of cells. The "…"
    // has 3 bytes but 1 cell, so a cut notice of 36 cells replaces 36 blanks with 38 bytes. The
    // line is then longer in bytes than in cells, and a later piece to the right of it would land
    // in the wrong place.
    const auto cells = std::ranges::count_if(at.text, [](char c) { return (c & 0xC0) != 0x80; });
    lines[static_cast<std::size_t>(at.row)].replace(static_cast<std::size_t>(at.left),
                                                    static_cast<std::size_t>(cells), at.text);
}

std::vector<std::string> expected_glyphs(const LayoutCase& c) {
    auto lines = blank(c.size, ' ');
    for (const auto& at : c.glyphs) place(lines, at);
    return lines;
}

std::vector<std::string> expected_styles(const LayoutCase& c) {
    auto lines = blank(c.size, '.');
    for (const auto& at : c.looks) place(lines, at);
    const GaugeRows& g = c.gauge;
    // One bar serves all the gauge's rows, the label's included, because the label does not change
    // the style of the cells under it.
    const std::string bar = std::string(static_cast<std::size_t>(g.filled), 'G') +
                            std::string(static_cast<std::size_t>(g.width - g.filled), 'D');
    for (int row = g.first; row <= g.last; ++row) place(lines, {row, 2, bar});
    return lines;
}

// Defined ahead of the table that copies it, since objects at namespace scope in one source file
// are initialised in the order they are written.
const SingleScreen first_screen{
    "velkar_updater_cli", "Waiting for new device.", {0.0, "0.0"}, "Press any key to exit.", ""};

// Texts are centred between margins of 2 columns, with the odd blank on the right: at 80 columns,
// 23 characters start at 2 + (76 - 23) / 2 = 28. The gauge's fill is rounded to whole cells, so
// 37.21% of 196 is 72.93 and shows as 73, and 12.5% of 36 is 4.5 and shows as 5. A row with space
// for one line shows only its first wrapped line, without "…", unlike a notice. On a screen too
// small for the layout even a given count is left out.
const std::vector<LayoutCase> layout_cases = {
    {"start_80x24",
     {80, 24},
     first_screen,
     {{6, 31, "velkar_updater_cli"},
      {8, 28, "Waiting for new device."},
      {13, 38, "0.0%"},
      {18, 29, "Press any key to exit."},
      {23, 27, "Updated: 0  Not updated: 0"}},
     {},
     {10, 15, 0, 76},
     {},
     "Updated: 0  Not updated: 0"},
    {"long_model_wraps_80x24",
     {80, 24},
     {std::string(70, 'm') + " second",
      "21.1.5 -> 21.3.28",
      {50, "50"},
      "Transfer first block",
      ""},
     {{6, 5, std::string(70, 'm')},
      {7, 37, "second"},
      {8, 31, "21.1.5 -> 21.3.28"},
      {13, 38, "50%"},
      {18, 30, "Transfer first block"}},
     {},
     {10, 15, 38, 76}},
    {"one_line_rows_cut_40x12",
     {40, 12},
     {"velkar_updater_cli",
      "Waiting for new device.",
      {100, "100"},
      "UpdateLocation UpdateLocation { index_block_next: 0 } / 2049 / 0",
      ""},
     {{3, 11, "velkar_updater_cli"},
      {4, 8, "Waiting for new device."},
      {6, 18, "100%"},
      {8, 4, "UpdateLocation UpdateLocation {"},
      {11, 6, "Updated: 12  Not updated: 3"}},
     {},
     {5, 6, 36, 36},
     {},
     "Updated: 12  Not updated: 3"},
    {"large_200x60",
     {200, 60},
     {"VelkarDroneP5", "21.1.5 -> 21.3.28", {37.21, "37.21"}, "12 sec / 30 sec / 42 sec", ""},
     {{13, 93, "VelkarDroneP5"},
      {19, 91, "21.1.5 -> 21.3.28"},
      {33, 97, "37.21%"},
      {46, 88, "12 sec / 30 sec / 42 sec"}},
     {},
     {25, 41, 73, 196}},
    // An outcome shows in its tone; the notices stand in the blank band above the model.
    {"outcome_and_notices_80x24",
     {80, 24},
     {"VelkarDroneP5",
      "21.1.5 -> 21.3.28",
      {100, "100"},
      "Update Complete",
      "",
      faces::RowTone::Complete},
     {{1, 20, "Hub socket labels are off: no such file"},
      {2, 16, "Update records are off: No space left on device"},
      {6, 33, "VelkarDroneP5"},
      {8, 31, "21.1.5 -> 21.3.28"},
      {13, 38, "100%"},
      {18, 32, "Update Complete"}},
     {{1, 20, std::string(39, 'B')}, {2, 16, std::string(47, 'B')}, {18, 32, std::string(15, 'C')}},
     {10, 15, 76, 76},
     {"Hub socket labels are off: no such file",
      "Update records are off: No space left on device"}},
    // Where they do not all fit, each notice keeps a line of its own, cut.
    {"failed_outcome_and_cut_notices_40x12",
     {40, 12},
     {"VelkarDroneP5",
      "21.1.5 -> 21.3.28",
      {12.5, "12.50"},
      "Device disconnected",
      "Waiting for connect New device.",
      faces::RowTone::Failed},
     {{1, 2, "Hub socket labels are off: no such …"},
      {2, 2, "Update records are off: No space le…"},
      {3, 13, "VelkarDroneP5"},
      {4, 11, "21.1.5 -> 21.3.28"},
      {6, 17, "12.50%"},
      {8, 10, "Device disconnected"},
      {9, 4, "Waiting for connect New device."},
      {11, 7, "Updated: 0  Not updated: 1"}},
     {{1, 2, std::string(36, 'B')}, {2, 2, std::string(36, 'B')}, {8, 10, std::string(19, 'F')}},
     {5, 6, 5, 36},
     {"Hub socket labels are off: no such file", "Update records are off: No space left on device"},
     "Updated: 0  Not updated: 1"},
    {"nothing_fits_4x4", {4, 4}, first_screen, {}, {}, {0, -1, 0, 0}},
    {"nothing_fits_40x3",
     {40, 3},
     first_screen,
     {},
     {},
     {0, -1, 0, 0},
     {},
     "Updated: 1  Not updated: 0"},
    {"nothing_fits_0x0", {0, 0}, first_screen, {}, {}, {0, -1, 0, 0}},
};

class ScreenLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ScreenLayout, ShowsTextsAndGaugeWhereExpected) {
    const LayoutCase& c = GetParam();
    const CellGrid grid = lay_out_screen(c.size, c.screen, c.notices, c.count);
    // These checks do not stop the test, so one run reports a wrong size, wrong text and wrong
    // styles together.
    EXPECT_EQ(grid.size(), c.size);
    EXPECT_EQ(glyph_lines(grid), expected_glyphs(c));
    EXPECT_EQ(style_lines(grid), expected_styles(c));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenLayout, ::testing::ValuesIn(layout_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cli::screen
