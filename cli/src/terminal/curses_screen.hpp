#pragma once
// The full-screen drawing object: copies a laid-out grid to the terminal through ncursesw, which
// sends only the cells that changed since the last drawing.

#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "error.hpp"
#include "screen/cell_grid.hpp"

struct screen;

namespace cli::terminal {

class CursesScreen {
public:
    // Draws on standard output; the terminal type comes from TERM.
    static talvex::Result<CursesScreen> create();

    CursesScreen(CursesScreen&&) noexcept = default;
    CursesScreen& operator=(CursesScreen&&) = delete;
    ~CursesScreen();

    // The terminal's size now, so a resize shows in the next drawing.
    screen::Size terminal_size() const;

    talvex::Result<void> draw(const screen::CellGrid& grid);

private:
    struct ScreenDeleter {
        void operator()(::screen* handle) const;
    };
    using ColourPair = std::pair<screen::Colour, screen::Colour>;

    explicit CursesScreen(::screen* handle) : handle_(handle) {}
    short pair_for(screen::Colour foreground, screen::Colour background);
    // True when the screen had another size, so every cell must be written again.
    bool fit_to(screen::Size size);
    void put(const screen::Cell& cell, int column, int row, screen::Size size);

    std::unique_ptr<::screen, ScreenDeleter> handle_;
    std::map<ColourPair, short> pairs_;
    // The grid drawn last: an unchanged screen, the common case while waiting, costs nothing,
    // and a changed one costs only its changed cells (a gauge and a time during a transfer).
    std::optional<screen::CellGrid> shown_;
};

}  // namespace cli::terminal
