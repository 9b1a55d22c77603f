#include "screen/screen_layout.hpp"

#include <algorithm>
#include <array>

#include "screen/count_line.hpp"
#include "screen/gauge.hpp"
#include "screen/notices.hpp"
#include "screen/paragraph.hpp"
#include "screen/rows.hpp"
#include "screen/text_looks.hpp"

namespace cli::screen {
namespace {

constexpr int margin = 2;
// Blank, model, version, gauge, blank, status, blank.
constexpr std::array<int, 7> row_shares{20, 10, 10, 30, 8, 12, 10};

// The blank band above the model, from the screen's second line: where notices stand. None
// when the screen has no blank row above the model.
Rect notice_band(const Rect& first_row) {
    if (first_row.height <= 0) return Rect{};
    return Rect{first_row.left, 1, first_row.width, first_row.top + first_row.height - 1};
}

}  // namespace

CellGrid lay_out_screen(Size size, const SingleScreen& screen,
                        const std::vector<std::string>& notices, const std::string& count) {
    CellGrid grid(size);
    const auto rows = split_rows(inner_area(grid.size(), margin), row_shares);
    draw_notices(grid, notice_band(rows[0]), notices);
    draw_count_line(grid, margin, count);
    draw_paragraph(grid, rows[1], screen.model);
    draw_paragraph(grid, rows[2], screen.version);
    draw_gauge(grid, rows[3], screen.gauge.percent, screen.gauge.label);
    const Cell status_look = tone_look(screen.tone);
    if (screen.follow_up.empty()) {
        draw_paragraph(grid, rows[5], screen.status, status_look);
        return grid;
    }
    // The status, then its follow-up right under it, both over the status row and the blank
    // row below.
    const Rect below{rows[5].left, rows[5].top, rows[5].width, rows[5].height + rows[6].height};
    const int status_lines =
        std::min(static_cast<int>(wrap_paragraph(screen.status, below.width).size()), below.height);
    draw_paragraph(grid, Rect{below.left, below.top, below.width, status_lines}, screen.status,
                   status_look);
    draw_paragraph(
        grid, Rect{below.left, below.top + status_lines, below.width, below.height - status_lines},
        screen.follow_up);
    return grid;
}

}  // namespace cli::screen
