#pragma once
// The program's top-level window on the test's X server, seen the way a window manager sees it.

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

namespace gui_test {

class XSession {
public:
    XSession();  // the display of $DISPLAY
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool connected() const { return display_ != nullptr; }
    // The mapped top-level window of process `pid`, waiting at most `limit` for it.
    std::optional<Window> find_window(pid_t pid, std::chrono::milliseconds limit);
    std::string title(Window window);
    // Waits at most `limit` for the title to become `expected`; gives the last title seen.
    std::string wait_for_title(Window window, const std::string& expected,
                               std::chrono::milliseconds limit);
    std::pair<int, int> size(Window window);
    // The window's top left corner on the screen, and the screen's size.
    std::pair<int, int> position(Window window);
    std::pair<int, int> screen_size();
    // False when the window fixes its size (equal minimum and maximum size hints).
    bool resizable(Window window);
    // Whether the window asks its window manager for the whole screen (_NET_WM_STATE).
    bool asks_for_fullscreen(Window window);
    // WM_DELETE_WINDOW, as a window manager sends it when the close button is pressed.
    void request_close(Window window);

private:
    Display* display_;
};

}  // namespace gui_test
