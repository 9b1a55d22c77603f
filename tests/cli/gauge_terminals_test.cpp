// The gauge during a transfer, as each kind of terminal shows it: captured from tmux with its
// colours and attributes. The filled part must show, and the percentage stay readable, on
// xterm-256color, the Linux console, screen and a VT220 without colours.
// This program runs inside `plug-harness run`: its /sys and /dev are the harness's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "devsim_process.hpp"
#include "plugged_program.hpp"
#include "styled_cells.hpp"

namespace cli {
namespace {

using devsim_test::DevsimProcess;
using testing::make_image;
using testing::PluggedProgram;
using testing::StyledCell;

constexpr int gauge_left = 2;  // on 80 columns the gauge spans columns 2 to 77
constexpr int gauge_width = 76;
// The colour numbers the program is to use there: the 256-colour cube, or the first eight.
struct TerminalCase {
    const char* term;
    bool colours;
    int black = -1;
    int green = -1;
    int light_grey = -1;
};

void PrintTo(const TerminalCase& c, std::ostream* out) { *out << c.term; }

class GaugeOnTerminal : public PluggedProgram, public ::testing::WithParamInterface<TerminalCase> {
protected:
    // The label row of the gauge once its percentage is within [low, high].
    std::vector<StyledCell> label_row_between(int low, int high) const {
        const std::regex percentage(R"(^ *(\d+)\.\d\d% *$)");
        std::vector<StyledCell> found;
        tmux_->wait_for([&](const std::vector<std::string>&) {
            for (const auto& line : tmux_->screen_with_attributes()) {
                auto cells = testing::styled_cells(line);
                std::smatch match;
                const std::string text = testing::glyphs_of(cells);
                if (!std::regex_match(text, match, percentage)) continue;
                const int percent = std::stoi(match[1]);
                if (percent >= low && percent <= high) found = std::move(cells);
            }
            return !found.empty();
        });
        return found;
    }

    // Checks the gauge cells the capture holds (a terminal that erases the rest of a line
    // leaves those out of it): filled cells first, then empty ones, the percentage black and
    // not bold on either. Gives the number of filled cells and whether the label is on them.
    std::pair<int, bool> check_gauge(const std::vector<StyledCell>& row) const {
        const TerminalCase& t = GetParam();
        const int end = std::min<int>(static_cast<int>(row.size()), gauge_left + gauge_width);
        int filled = 0;
        bool fill_ended = false;
        bool label_filled = false;
        for (int column = gauge_left; column < end; ++column) {
            const StyledCell& cell = row[static_cast<std::size_t>(column)];
            const bool in_fill = t.colours ? cell.background == t.green : cell.reverse;
            EXPECT_FALSE(in_fill && fill_ended) << "column " << column;
            fill_ended = fill_ended || !in_fill;
            if (in_fill) ++filled;
            if (cell.glyph != ' ') label_filled = in_fill;
            if (!t.colours) continue;
            EXPECT_EQ(cell.background, in_fill ? t.green : t.light_grey) << "column " << column;
            if (cell.glyph == ' ') continue;  // a blank may be erased, and the eraser has no colour
            // Black, never bold: many terminals show bold black as dark grey.
            EXPECT_EQ(cell.foreground, t.black) << "column " << column;
            EXPECT_FALSE(cell.bold) << "column " << column;
        }
        return {filled, label_filled};
    }
};

TEST_P(GaugeOnTerminal, ShowsTheFilledPartAndAReadablePercentageOnBothParts) {
    ASSERT_TRUE(make_image(firmware() / "p5.bin", "VelkarDroneP5", "21.3.28", 20480));
    start_program("--log '" + (dir() / "updates.jsonl").string() + "'",
                  std::string("TERM=") + GetParam().term + " ");
    DevsimProcess device({(firmware() / "p5.bin").string()});
    ASSERT_TRUE(plug(device.pty_path()));

    // Under half: the percentage stands on the empty part, right of the filled one.
    const auto early = label_row_between(10, 40);
    ASSERT_FALSE(early.empty());
    const auto [filled_early, on_fill_early] = check_gauge(early);
    EXPECT_GT(filled_early, 0);
    EXPECT_FALSE(on_fill_early);
    // Over half: it stands on the filled part.
    const auto late = label_row_between(60, 90);
    ASSERT_FALSE(late.empty());
    const auto [filled_late, on_fill_late] = check_gauge(late);
    EXPECT_GT(filled_late, filled_early);
    EXPECT_TRUE(on_fill_late);
}

INSTANTIATE_TEST_SUITE_P(Terminals, GaugeOnTerminal,
                         ::testing::Values(TerminalCase{"xterm-256color", true, 16, 40, 252},
                                           TerminalCase{"linux", true, 0, 2, 7},
                                           TerminalCase{"screen", true, 0, 2, 7},
                                           TerminalCase{"vt220", false}),
                         [](const auto& info) {
                             std::string name = info.param.term;
                             for (char& c : name) c = c == '-' ? '_' : c;
                             return name;
                         });

}  // namespace
}  // namespace cli
