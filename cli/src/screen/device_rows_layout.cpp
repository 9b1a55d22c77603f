#include "screen/device_rows_layout.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "faces/rules.hpp"
#include "screen/count_line.hpp"
#include "screen/gauge.hpp"
#include "screen/notices.hpp"
#include "screen/rows.hpp"
#include "screen/text_cells.hpp"
#include "screen/text_looks.hpp"

namespace cli::screen {
namespace {

constexpr int margin = 1;
constexpr int gap = 1;  // blank cells between two columns

enum Column : std::size_t { Place, Model, Versions, Gauge, Status, ColumnCount };
// 0 for a column left out. A gauge of 0 beside a status means one cell holds the outcome, the
// gauge or the status, whichever tells most.
using Widths = std::array<int, ColumnCount>;

// The gauge holds "100.00%" whole and grows to this when there is room.
constexpr int gauge_least = 8;
constexpr int gauge_most = 14;
// Names and models past these are cut in their cells (a hub label may be long).
constexpr int place_most = 12;
constexpr int model_most = 24;
// The gauge stands apart from the status once the status has room for "Update Complete"; the
// status then gets up to the longest outcome, "Can't find available firmware file", before the
// versions.
constexpr int status_least = 15;
constexpr int status_wanted = 34;

// Ports are serial devices under /dev; the rest of the name is what tells them apart.
std::string_view port_name(std::string_view port) {
    for (const std::string_view prefix : {"/dev/tty", "/dev/"}) {
        if (port.starts_with(prefix) && port.size() > prefix.size())
            return port.substr(prefix.size());
    }
    return port;
}

// A row is called by its socket's label or socket where the bench knows it, else by its port.
std::array<std::u32string, ColumnCount> cells_of(const faces::DeviceRow& row) {
    const std::string_view name = row.place.empty() ? port_name(row.port) : row.place;
    return {to_cells(name), to_cells(row.model), to_cells(row.versions), std::u32string(),
            to_cells(row.status)};
}

// The name and the model always show, cut past their caps. The versions are shown whole or not
// at all (a cut version would mislead) and give way first; a line too narrow for a gauge beside
// the status shows one cell for both.
Widths fit_columns(const std::vector<faces::DeviceRow>& rows, int line_width) {
    Widths natural{};
    for (const auto& row : rows) {
        const auto texts = cells_of(row);
        for (std::size_t c = 0; c < ColumnCount; ++c)
            natural[c] = std::max(natural[c], static_cast<int>(texts[c].size()));
    }
    Widths widths{};
    widths[Place] = std::min(natural[Place], place_most);
    widths[Model] = std::min(natural[Model], model_most);
    int left = line_width;
    for (const Column shown : {Place, Model}) {
        if (widths[shown] > 0) left -= widths[shown] + gap;
    }
    if (left < gauge_least + gap + std::min(natural[Status], status_least)) {
        widths[Status] = std::max(left, 0);
        return widths;
    }
    widths[Gauge] = gauge_least;
    left -= gauge_least + gap;
    widths[Status] = std::min({natural[Status], status_wanted, left});
    left -= widths[Status];
    if (natural[Versions] > 0 && left >= natural[Versions] + gap) {
        widths[Versions] = natural[Versions];
        left -= natural[Versions] + gap;
    }
    const int gauge_more = std::min(left, gauge_most - gauge_least);
    widths[Gauge] += gauge_more;
    widths[Status] += left - gauge_more;
    return widths;
}

// Text from `left`, cut in its cell of `width`.
void put_text(CellGrid& grid, int left, int line, int width, const std::u32string& text,
              const Cell& look = plain_look) {
    const auto shown = cut_to(text, width);
    for (std::size_t i = 0; i < shown.size(); ++i)
        grid.at(left + static_cast<int>(i), line) = styled(shown[i], look);
}

// The status cell, and the gauge beside it when there is one. Alone, the cell shows the outcome
// of an ended row, the gauge of a transfer under way, or the status before that. Cells are cut at
// `right`.
void draw_progress(CellGrid& grid, int left, int right, int line, const Widths& widths,
                   const faces::DeviceRow& row, const std::u32string& status) {
    const bool alone = widths[Gauge] == 0;
    if (!alone || (!row.ended && row.percent > 0.0)) {
        const int gauge_width = std::min(alone ? widths[Status] : widths[Gauge], right - left);
        if (gauge_width <= 0) return;
        draw_gauge(grid, Rect{left, line, gauge_width, 1}, row.percent,
                   faces::percent_text(row.percent));
        if (alone) return;
        left += gauge_width + gap;
    }
    put_text(grid, left, line, std::min(widths[Status], right - left), status,
             row.ended ? tone_look(row.tone) : plain_look);
}

void draw_row(CellGrid& grid, Rect area, int line, const Widths& widths,
              const faces::DeviceRow& row) {
    const auto texts = cells_of(row);
    const int right = area.left + area.width;
    int left = area.left;
    for (const Column c : {Place, Model, Versions}) {
        if (widths[c] == 0) continue;
        put_text(grid, left, line, std::min(widths[c], right - left), texts[c]);
        left += widths[c] + gap;
    }
    draw_progress(grid, left, right, line, widths, row, texts[Status]);
}

// The rows that fit `lines`, and the line that counts the others. When some must be left out,
// the rows that need a hand come first, so none hides behind the count.
struct InView {
    std::vector<faces::DeviceRow> rows;
    std::string more;  // empty when every row is shown
    bool more_need_hand = false;
};

InView in_view(std::vector<faces::DeviceRow> rows, int lines) {
    if (static_cast<int>(rows.size()) <= lines) return {std::move(rows), {}, false};
    const auto shown = static_cast<std::size_t>(std::max(lines - 1, 0));
    std::ranges::stable_partition(rows, faces::needs_hand);
    const auto hidden_need_hand =
        std::count_if(rows.begin() + static_cast<long>(shown), rows.end(), faces::needs_hand);
    std::string more = "+" + std::to_string(rows.size() - shown) + " more";
    if (hidden_need_hand > 0) more += ", " + std::to_string(hidden_need_hand) + " failed";
    rows.resize(shown);
    return {std::move(rows), std::move(more), hidden_need_hand > 0};
}

}  // namespace

CellGrid lay_out_device_rows(Size size, const std::vector<faces::DeviceRow>& rows,
                             const std::vector<std::string>& notices, const std::string& count) {
    CellGrid grid(size);
    draw_count_line(grid, margin, count);
    const Rect area = inner_area(grid.size(), margin);
    if (area.width <= 0 || area.height <= 0 || rows.empty()) return grid;
    // The notices take the last lines, one each; the rows keep at least one line.
    const int notice_lines = std::min(static_cast<int>(notices.size()), area.height - 1);
    const int row_lines = area.height - notice_lines;
    draw_notices(grid, Rect{area.left, area.top + row_lines, area.width, notice_lines}, notices);

    const InView view = in_view(rows, row_lines);
    const Widths widths = fit_columns(view.rows, area.width);
    for (std::size_t i = 0; i < view.rows.size(); ++i)
        draw_row(grid, area, area.top + static_cast<int>(i), widths, view.rows[i]);
    if (!view.more.empty()) {
        put_text(grid, area.left, area.top + static_cast<int>(view.rows.size()), area.width,
                 to_cells(view.more),
                 tone_look(view.more_need_hand ? faces::RowTone::Failed : faces::RowTone::Neutral));
    }
    return grid;
}

}  // namespace cli::screen
