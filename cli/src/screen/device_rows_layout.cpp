#include "screen/device_rows_layout.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "screen/gauge.hpp"
#include "screen/rows.hpp"
#include "screen/text_cells.hpp"

namespace cli::screen {
namespace {

constexpr int margin = 1;
constexpr int gap = 1;  // blank cells between two columns

enum Column : std::size_t { Port, Model, Versions, Gauge, Status, ColumnCount };
using Widths = std::array<int, ColumnCount>;  // 0 for a column left out

// The gauge holds "100.00%" whole and grows to this when there is room.
constexpr int gauge_least = 8;
constexpr int gauge_most = 14;
// Outcomes are what a bench hand acts on: the status gets up to this before model and versions,
// room for the longest of them, "Can't find available firmware file".
constexpr int status_wanted = 34;

// Ports are serial devices under /dev; the rest of the name is what tells them apart.
std::string_view port_name(std::string_view port) {
    for (const std::string_view prefix : {"/dev/tty", "/dev/"}) {
        if (port.starts_with(prefix) && port.size() > prefix.size())
            return port.substr(prefix.size());
    }
    return port;
}

std::string percent_text(double percent) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", percent);
    return text;
}

// A row is called by its socket's label or socket where the bench knows it, else by its port.
std::array<std::u32string, ColumnCount> cells_of(const updater::DeviceRow& row) {
    const std::string_view name = row.place.empty() ? port_name(row.port) : row.place;
    return {to_cells(name), to_cells(row.model), to_cells(row.versions), std::u32string(),
            to_cells(row.status)};
}

Colour status_colour(updater::RowTone tone) {
    switch (tone) {
        case updater::RowTone::Complete:
            return Colour::Green;
        case updater::RowTone::Failed:
            return Colour::Red;
        case updater::RowTone::Neutral:
            break;
    }
    return Colour::White;
}

// Port, model and versions are shown whole or not at all: a cut name or version would mislead.
// When the line is too narrow the model goes first, then the versions; the gauge and the status
// share what is left, the status cut only when nothing else can give way.
Widths fit_columns(const std::vector<updater::DeviceRow>& rows, int line_width) {
    Widths natural{};
    for (const auto& row : rows) {
        const auto texts = cells_of(row);
        for (std::size_t c = 0; c < ColumnCount; ++c)
            natural[c] = std::max(natural[c], static_cast<int>(texts[c].size()));
    }
    Widths widths = natural;
    const int status_least = std::min(natural[Status], status_wanted);
    auto left_over = [&] {
        const auto shown = std::count_if(widths.begin(), widths.begin() + Gauge,
                                         [](int width) { return width > 0; });
        return line_width - widths[Port] - widths[Model] - widths[Versions] -
               gap * static_cast<int>(shown + 1);
    };
    for (const Column dropped : {Model, Versions}) {
        if (left_over() >= gauge_least + status_least) break;
        widths[dropped] = 0;
    }
    const int rest = left_over();
    widths[Gauge] = std::clamp(rest - natural[Status], gauge_least, gauge_most);
    widths[Status] = std::max(rest - widths[Gauge], 0);
    return widths;
}

// Text from `left`, cut at `width` cells and at the area's right edge.
void put_text(CellGrid& grid, Rect area, int left, int line, int width, std::u32string_view text,
              Colour colour = Colour::White) {
    const int right = std::min(left + width, area.left + area.width);
    for (std::size_t i = 0; i < text.size() && left + static_cast<int>(i) < right; ++i) {
        Cell& cell = grid.at(left + static_cast<int>(i), line);
        cell.glyph = text[i];
        cell.foreground = colour;
    }
}

void draw_row(CellGrid& grid, Rect area, int line, const Widths& widths,
              const updater::DeviceRow& row) {
    const auto texts = cells_of(row);
    int left = area.left;
    for (std::size_t c = 0; c < ColumnCount; ++c) {
        if (widths[c] == 0) continue;
        const int width = std::min(widths[c], area.left + area.width - left);
        if (width <= 0) return;
        if (c == Gauge) {
            draw_gauge(grid, Rect{left, line, width, 1}, row.percent, percent_text(row.percent));
        } else {
            const Colour colour = c == Status ? status_colour(row.tone) : Colour::White;
            put_text(grid, area, left, line, width, texts[c], colour);
        }
        left += widths[c] + gap;
    }
}

}  // namespace

CellGrid lay_out_device_rows(Size size, const std::vector<updater::DeviceRow>& rows) {
    CellGrid grid(size);
    const Rect area = inner_area(grid.size(), margin);
    if (area.width <= 0 || area.height <= 0 || rows.empty()) return grid;
    const bool all_fit = static_cast<int>(rows.size()) <= area.height;
    const auto shown_count =
        static_cast<std::size_t>(all_fit ? static_cast<int>(rows.size()) : area.height - 1);
    const std::vector<updater::DeviceRow> shown(rows.begin(),
                                                rows.begin() + static_cast<long>(shown_count));
    const Widths widths = fit_columns(shown, area.width);
    for (std::size_t i = 0; i < shown.size(); ++i)
        draw_row(grid, area, area.top + static_cast<int>(i), widths, shown[i]);
    if (!all_fit) {
        const std::string more = "+" + std::to_string(rows.size() - shown_count) + " more";
        put_text(grid, area, area.left, area.top + static_cast<int>(shown_count), area.width,
                 to_cells(more));
    }
    return grid;
}

}  // namespace cli::screen
