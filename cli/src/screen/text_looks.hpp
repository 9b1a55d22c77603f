#pragma once
// How the screens set a text apart. Text takes the terminal's own colours, which its user chose
// to read; colour comes only where it means something, and only as a pair of text and background
// colours that stays readable (4.5:1) on a dark or a light terminal. No text colour does that on
// both, so what needs a hand is shown reversed and bold in the terminal's own colours.

#include "faces/device_rows.hpp"
#include "screen/cell_grid.hpp"

namespace cli::screen {

// A look is a cell whose glyph is left aside.
constexpr Cell plain_look{};

// An outcome: black on green when complete, reversed and bold when the device needs a hand,
// plain otherwise.
Cell tone_look(faces::RowTone tone);

// A standing notice (records or labels off): bold.
constexpr Cell notice_look{.bold = true};

}  // namespace cli::screen
