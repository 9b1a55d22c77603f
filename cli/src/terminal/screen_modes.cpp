/*
 * Switches the terminal's screen and mouse modes by writing escape sequences straight to a
 * descriptor. Entering returns a guard whose undo runs `leave`, which reports the first failed
 * write; `leave_screen_modes_now` sends the same sequences without reporting.
 */
#include "terminal/screen_modes.hpp"

#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "shell/write_all.hpp"

namespace cli::terminal {
namespace {

using shell::write_all;

constexpr std::string_view enter_alternate_screen = "\x1b[?1049h";
constexpr std::string_view leave_alternate_screen = "\x1b[?1049l";
// Press, drag and any motion reports, in the urxvt and SGR encodings; off in the reverse order.
constexpr std::string_view mouse_capture_on =
    "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1015h\x1b[?1006h";
constexpr std::string_view mouse_capture_off =
    "\x1b[?1006l\x1b[?1015l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
constexpr std::string_view show_cursor = "\x1b[?25h";

talvex::Result<void> leave(int fd) {
    if (!write_all(fd, leave_alternate_screen)) return system_error("leaving the alternate screen");
    if (!write_all(fd, mouse_capture_off)) return system_error("switching mouse capture off");
    if (!write_all(fd, show_cursor)) return system_error("showing the cursor");
    return {};
}

}  // namespace

// Goes on after a failed write, where `leave` would stop, because its caller gets no result to act
// on.
void leave_screen_modes_now(int fd) {
    write_all(fd, leave_alternate_screen);
    write_all(fd, mouse_capture_off);
    write_all(fd, show_cursor);
}

talvex::Result<UndoGuard> enter_screen_modes(int fd) {
    if (!::isatty(fd))
        return talvex::Error{"entering the alternate screen: standard output is not a terminal"};
    if (!write_all(fd, enter_alternate_screen))
        return system_error("entering the alternate screen");
    // Made before mouse capture is switched on: if that write fails, returning destroys the guard,
    // which leaves the alternate screen again.
    UndoGuard entered([fd] { return leave(fd); });
    if (!write_all(fd, mouse_capture_on)) return system_error("switching mouse capture on");
    return entered;
}

}  // namespace cli::terminal
