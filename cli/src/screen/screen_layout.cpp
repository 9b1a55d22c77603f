#include "screen/screen_layout.hpp"

#include <array>

#include "screen/gauge.hpp"
#include "screen/paragraph.hpp"
#include "screen/rows.hpp"

namespace cli::screen {
namespace {

constexpr int margin = 2;
// Blank, model, version, gauge, blank, status, blank.
constexpr std::array<int, 7> row_shares{20, 10, 10, 30, 8, 12, 10};

}  // namespace

CellGrid lay_out_screen(Size size, const SingleScreen& screen) {
    CellGrid grid(size);
    const auto rows = split_rows(inner_area(grid.size(), margin), row_shares);
    draw_paragraph(grid, rows[1], screen.model);
    draw_paragraph(grid, rows[2], screen.version);
    draw_gauge(grid, rows[3], screen.gauge.percent, screen.gauge.label);
    if (screen.follow_up.empty()) {
        draw_paragraph(grid, rows[5], screen.status);
    } else {
        const Rect status_and_below{rows[5].left, rows[5].top, rows[5].width,
                                    rows[5].height + rows[6].height};
        draw_paragraph(grid, status_and_below, screen.status + "\n" + screen.follow_up);
    }
    return grid;
}

}  // namespace cli::screen
