#pragma once
// The screen as plain data: a grid of cells that layout writes and the terminal only copies.

#include <cstdint>
#include <vector>

namespace cli::screen {

// Places in the terminal's 16-colour palette; Default keeps the terminal's own colour. A colour
// is only ever set in pairs (text and background) whose contrast holds on any terminal theme.
enum class Colour : std::int8_t { Default = -1, Black = 0, Green = 2, LightGrey = 7 };

struct Cell {
    char32_t glyph = U' ';
    Colour foreground = Colour::Default;
    Colour background = Colour::Default;
    bool bold = false;
    bool italic = false;
    bool reverse = false;
    // Shown in reverse video on a terminal without colours, where its background would not show.
    bool reverse_without_colours = false;

    bool operator==(const Cell&) const = default;
};

// `glyph` in the look of `look` (a cell whose glyph is left aside).
inline Cell styled(char32_t glyph, const Cell& look) {
    Cell cell = look;
    cell.glyph = glyph;
    return cell;
}

struct Size {
    int columns = 0;
    int rows = 0;

    bool operator==(const Size&) const = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

class CellGrid {
public:
    explicit CellGrid(Size size);

    Size size() const { return size_; }
    Cell& at(int column, int row);
    const Cell& at(int column, int row) const;

    bool operator==(const CellGrid&) const = default;

private:
    Size size_;
    std::vector<Cell> cells_;
};

}  // namespace cli::screen
