// Every text on screen stays readable: a contrast of at least 4.5:1 (the WCAG rule for text)
// between each cell's colour and its background, in the palettes the program meets, on a dark and
// on a light terminal, through the same choice of terminal colours the program makes. The
// gauge's percentage on both parts of the gauge, and every cell of whole screens.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "bench_sample.hpp"
#include "presenter/terminal_view.hpp"
#include "screen/gauge.hpp"
#include "terminal/palette.hpp"

namespace cli {
namespace {

struct Rgb {
    int red, green, blue;
};

// The 16 colours a theme sets: only the places the screens can use matter (0, 2, 7).
struct Palette {
    const char* name;
    int colours;  // what the terminal says it has
    std::array<Rgb, 16> base;
};

void PrintTo(const Palette& p, std::ostream* out) { *out << p.name; }

constexpr Rgb unused{255, 0, 255};

constexpr std::array<Rgb, 16> base(Rgb black, Rgb green, Rgb light_grey) {
    std::array<Rgb, 16> colours{};
    colours.fill(unused);
    colours[0] = black;
    colours[2] = green;
    colours[7] = light_grey;
    return colours;
}

// xterm's colour cube and grey ramp, the same in every 256-colour terminal.
Rgb colour_of(const Palette& palette, short place) {
    if (place < 16) return palette.base[static_cast<std::size_t>(place)];
    if (place >= 232) {
        const int grey = 8 + 10 * (place - 232);
        return {grey, grey, grey};
    }
    constexpr std::array<int, 6> levels{0, 95, 135, 175, 215, 255};
    const int cube = place - 16;
    return {levels[static_cast<std::size_t>(cube / 36)],
            levels[static_cast<std::size_t>(cube / 6 % 6)],
            levels[static_cast<std::size_t>(cube % 6)]};
}

double luminance(Rgb rgb) {
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(rgb.red) + 0.7152 * linear(rgb.green) + 0.0722 * linear(rgb.blue);
}

double contrast(Rgb a, Rgb b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class GaugeContrast : public ::testing::TestWithParam<Palette> {};

TEST_P(GaugeContrast, LabelIsReadableOnTheFilledAndTheEmptyPart) {
    const Palette& palette = GetParam();
    screen::CellGrid grid({20, 1});
    // Half filled: the label "50.00%" stands across both parts.
    screen::draw_gauge(grid, {0, 0, 20, 1}, 50.0, "50.00");
    int label_cells = 0;
    for (int column = 0; column < 20; ++column) {
        const screen::Cell& cell = grid.at(column, 0);
        if (cell.glyph == U' ') continue;
        ++label_cells;
        const Rgb text =
            colour_of(palette, terminal::palette_place(cell.foreground, palette.colours));
        const Rgb back =
            colour_of(palette, terminal::palette_place(cell.background, palette.colours));
        EXPECT_GE(contrast(text, back), 4.5) << "column " << column;
        EXPECT_FALSE(cell.bold) << "bold black shows as dark grey on many terminals";
    }
    EXPECT_EQ(label_cells, 6);
}

const auto palettes = ::testing::Values(
    Palette{"xterm_16", 16, base({0, 0, 0}, {0, 205, 0}, {229, 229, 229})},
    Palette{"xterm_256", 256, base({0, 0, 0}, {0, 205, 0}, {229, 229, 229})},
    Palette{"linux_console_8", 8, base({0, 0, 0}, {0, 170, 0}, {170, 170, 170})},
    Palette{"putty_16", 16, base({0, 0, 0}, {0, 187, 0}, {187, 187, 187})},
    // A theme whose green is too dark for any text: 256 colours leave it aside.
    Palette{"gnome_tango_256", 256, base({46, 52, 54}, {78, 154, 6}, {211, 215, 207})});

INSTANTIATE_TEST_SUITE_P(Palettes, GaugeContrast, palettes,
                         [](const auto& info) { return std::string(info.param.name); });

// The terminal's own colours, which cells of the Default colour take.
struct Theme {
    const char* name;
    Rgb text;
    Rgb background;
};

constexpr std::array<Theme, 2> themes{Theme{"dark", {229, 229, 229}, {0, 0, 0}},
                                      Theme{"light", {0, 0, 0}, {255, 255, 255}}};

// The colours a cell shows in, reverse video applied.
std::pair<Rgb, Rgb> shown_colours(const screen::Cell& cell, const Palette& palette,
                                  const Theme& theme) {
    const auto resolve = [&](screen::Colour colour, Rgb own) {
        if (colour == screen::Colour::Default) return own;
        return colour_of(palette, terminal::palette_place(colour, palette.colours));
    };
    Rgb text = resolve(cell.foreground, theme.text);
    Rgb back = resolve(cell.background, theme.background);
    if (cell.reverse) std::swap(text, back);
    return {text, back};
}

// Screens with every look the program gives a text: a transfer, each outcome's tone, notices, and
// rows left out of a bench with some that need a hand among them.
std::vector<std::pair<std::string, presenter::TerminalView>> screens() {
    std::vector<std::pair<std::string, presenter::TerminalView>> views;
    const std::vector<std::string> notices{"Hub socket labels are off: not a regular file",
                                           "Update records are off: No space left on device"};
    for (const auto tone :
         {faces::RowTone::Neutral, faces::RowTone::Complete, faces::RowTone::Failed}) {
        presenter::TerminalView view;
        view.single = {"VelkarDroneP5",
                       "21.1.5 -> 21.3.28",
                       {50.0, "50.00"},
                       "Update Complete",
                       "Waiting for connect New device.",
                       tone};
        view.notices = notices;
        views.emplace_back("single tone " + std::to_string(static_cast<int>(tone)), view);
    }
    for (const int devices : {4, 16, 40}) {
        presenter::TerminalView view;
        view.rows = screen::testing::bench(devices);
        view.notices = notices;
        views.emplace_back(std::to_string(devices) + " devices", view);
    }
    return views;
}

class ScreenContrast : public ::testing::TestWithParam<Palette> {};

TEST_P(ScreenContrast, EveryTextIsReadableOnADarkAndALightTerminal) {
    const Palette& palette = GetParam();
    for (const auto& [name, view] : screens()) {
        for (const screen::Size size : {screen::Size{80, 24}, screen::Size{40, 12}}) {
            const screen::CellGrid grid = presenter::lay_out(size, view);
            for (const Theme& theme : themes) {
                double lowest = 21.0;
                for (int row = 0; row < size.rows; ++row) {
                    for (int column = 0; column < size.columns; ++column) {
                        const screen::Cell& cell = grid.at(column, row);
                        if (cell.glyph == U' ') continue;
                        const auto [text, back] = shown_colours(cell, palette, theme);
                        lowest = std::min(lowest, contrast(text, back));
                    }
                }
                EXPECT_GE(lowest, 4.5) << name << " at " << size.columns << "x" << size.rows
                                       << " on a " << theme.name << " terminal";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, ScreenContrast, palettes,
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cli
