#include "terminal/curses_screen.hpp"

#include <curses.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

#include "terminal/palette.hpp"

namespace cli::terminal {
namespace {

// Without colours (a VT220 or a serial console) reverse video is what sets a cell apart.
attr_t attributes(const screen::Cell& cell) {
    const bool reverse = cell.reverse || (cell.reverse_without_colours && !has_colors());
    return (cell.bold ? WA_BOLD : WA_NORMAL) | (cell.italic ? WA_ITALIC : WA_NORMAL) |
           (reverse ? WA_REVERSE : WA_NORMAL);
}

}  // namespace

void CursesScreen::ScreenDeleter::operator()(::screen* handle) const {
    endwin();
    delscreen(handle);
}

talvex::Result<CursesScreen> CursesScreen::create() {
    ::screen* handle = newterm(nullptr, stdout, stdin);
    const talvex::Error unusable{"creating the screen: unknown or unusable terminal type"};
    if (handle == nullptr) return unusable;
    CursesScreen created(handle);
    // A terminal that cannot address its cursor ("dumb") would draw every screen on one line.
    const char* move_cursor = tigetstr("cup");
    if (move_cursor == nullptr || move_cursor == reinterpret_cast<char*>(-1)) return unusable;
    // ncurses sets its own idea of the terminal's modes; keep them raw so Ctrl+C stays a key.
    raw();
    noecho();
    nonl();
    // Input belongs to the input thread: ncurses must not look at it, not even for typeahead.
    typeahead(-1);
    curs_set(0);
    if (has_colors()) {
        start_color();
        use_default_colors();
    }
    // Until its screen has been left once, ncurses writes out every cursor move by itself: left
    // now, before anything is drawn, it is entered again by the first drawing, and each drawing
    // then reaches the terminal in one write.
    endwin();
    return created;
}

CursesScreen::~CursesScreen() = default;

screen::Size CursesScreen::terminal_size() const {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return screen::Size{COLS, LINES};
    return screen::Size{size.ws_col, size.ws_row};
}

short CursesScreen::pair_for(screen::Colour foreground, screen::Colour background) {
    if (!has_colors()) return 0;
    if (foreground == screen::Colour::Default && background == screen::Colour::Default) return 0;
    const ColourPair key{foreground, background};
    if (const auto found = pairs_.find(key); found != pairs_.end()) return found->second;
    const auto number = static_cast<short>(pairs_.size() + 1);
    init_pair(number, palette_place(foreground, COLORS), palette_place(background, COLORS));
    pairs_.emplace(key, number);
    return number;
}

bool CursesScreen::fit_to(screen::Size size) {
    if (size.columns == COLS && size.rows == LINES) return false;
    resize_term(size.rows, size.columns);
    clearok(curscr, TRUE);
    return true;
}

void CursesScreen::put(const screen::Cell& cell, int column, int row, screen::Size size) {
    const wchar_t glyph[] = {static_cast<wchar_t>(cell.glyph), L'\0'};
    cchar_t styled;
    setcchar(&styled, glyph, attributes(cell), pair_for(cell.foreground, cell.background), nullptr);
    // The bottom-right cell is inserted: adding there would try to move past the screen.
    if (row == size.rows - 1 && column == size.columns - 1) {
        mvwins_wch(stdscr, row, column, &styled);
    } else {
        mvwadd_wch(stdscr, row, column, &styled);
    }
}

talvex::Result<void> CursesScreen::draw(const screen::CellGrid& grid) {
    const screen::Size size = grid.size();
    if (size.columns < 1 || size.rows < 1 || shown_ == grid) return {};
    const bool every_cell = fit_to(size) || !shown_ || shown_->size() != size;
    for (int row = 0; row < size.rows; ++row) {
        for (int column = 0; column < size.columns; ++column) {
            const screen::Cell& cell = grid.at(column, row);
            if (every_cell || shown_->at(column, row) != cell) put(cell, column, row, size);
        }
    }
    curs_set(0);
    if (wnoutrefresh(stdscr) == ERR || doupdate() == ERR) {
        return talvex::Error{"drawing the screen: the terminal refused the output"};
    }
    shown_ = grid;
    return {};
}

}  // namespace cli::terminal
