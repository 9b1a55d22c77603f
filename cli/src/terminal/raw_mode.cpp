/*
 * Saves the terminal settings, applies a raw copy and hands back a guard that restores the saved
 * ones.
 */
#include "terminal/raw_mode.hpp"

#include <termios.h>

namespace cli::terminal {

talvex::Result<UndoGuard> enable_raw_mode(int fd) {
    termios saved{};
    if (::tcgetattr(fd, &saved) != 0) return system_error("switching raw mode on");
    termios raw = saved;
    ::cfmakeraw(&raw);
    if (::tcsetattr(fd, TCSANOW, &raw) != 0) return system_error("switching raw mode on");
    // Captures by value because the guard outlives this call; `fd` must still be open when it
    // runs.
    return UndoGuard([fd, saved]() -> talvex::Result<void> {
        if (::tcsetattr(fd, TCSANOW, &saved) != 0) return system_error("switching raw mode off");
        return {};
    });
}

}  // namespace cli::terminal
