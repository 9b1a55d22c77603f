/*
 * Looks at another process's window through one Xlib connection, opened on construction and closed
 * with the session. A caller first gets a window id from find_window, then hands it to the queries
 * or to request_close. Window queries ask the server afresh on each call, so a window that has
 * vanished gives empty, zero or default values instead of an error. find_window copes with a
 * missing connection; the other calls use the display unchecked and need connected() to be true.
 */
#include "x_window.hpp"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <thread>

namespace gui_test {

namespace {

// One property of a window as bytes (8-bit) or as longs (32-bit), freed on scope exit.
struct Property {
    unsigned char* data = nullptr;
    unsigned long count = 0;
    Property(Display* display, Window window, const char* name, Atom type) {
        Atom actual_type = 0;
        int format = 0;
        unsigned long after = 0;
        // The length counts 32-bit units, so 1024 reads at most 4096 bytes; a longer title is cut
        // there.
        const int status =
            XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False,
                               type, &actual_type, &format, &count, &after, &data);
        // A window that vanished meanwhile may leave the outputs half set.
        if (status != Success || actual_type != type || data == nullptr) {
            // A property of another type still reports success and hands out a buffer without
            // items, which has to be freed before the pointer is dropped.
            if (status == Success && data != nullptr) XFree(data);
            data = nullptr;
            count = 0;
        }
    }
    ~Property() {
        if (data != nullptr) XFree(data);
    }
    // A copy would free the same buffer a second time.
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;
};

// Windows come and go while they are looked at; a vanished one just reads as empty.
int ignore_error(Display*, XErrorEvent*) { return 0; }

}  // namespace

// A busy server may turn a connection down for a moment; try again for a while.
XSession::XSession() : display_(nullptr) {
    // Xlib's default handler ends the process on an error such as BadWindow. The replacement holds
    // for the whole process, not just this display.
    XSetErrorHandler(ignore_error);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Opening comes before the clock check, so even a late start gets one try; past the deadline
    // display_ stays null.
    while ((display_ = XOpenDisplay(nullptr)) == nullptr &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

XSession::~XSession() {
    if (display_ != nullptr) XCloseDisplay(display_);
}

// The clock is checked before each round, so a limit of zero gives nullopt without a look.
std::optional<Window> XSession::find_window(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (display_ != nullptr && std::chrono::steady_clock::now() < deadline) {
        Window root, parent;
        Window* children = nullptr;
        unsigned int count = 0;
        // Just the root's direct children are listed, where a top-level window stays as long as no
        // window manager reparents it into a frame.
        XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count);
        std::optional<Window> found;
        for (unsigned int i = 0; i < count && !found; ++i) {
            Property owner(display_, children[i], "_NET_WM_PID", XA_CARDINAL);
            XWindowAttributes attributes;
            // The count test guards the read, as a missing property has null data. Xlib hands out
            // 32-bit items as longs, hence the cast. The attributes are filled in only if their
            // call succeeds, so map_state comes last.
            if (owner.count == 1 && *reinterpret_cast<const long*>(owner.data) == pid &&
                XGetWindowAttributes(display_, children[i], &attributes) &&
                attributes.map_state == IsViewable) {
                found = children[i];
            }
        }
        if (children != nullptr) XFree(children);
        if (found) return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

std::string XSession::title(Window window) {
    Property name(display_, window, "_NET_WM_NAME", XInternAtom(display_, "UTF8_STRING", False));
    return name.data == nullptr ? "" : std::string(reinterpret_cast<char*>(name.data), name.count);
}

std::string XSession::wait_for_title(Window window, const std::string& expected,
                                     std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Read once before the clock is checked, so a zero limit still returns the present title.
    std::string seen = title(window);
    while (seen != expected && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        seen = title(window);
    }
    return seen;
}

std::pair<int, int> XSession::size(Window window) {
    // Zeroed first, so a failed query reads as 0 by 0.
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    return {attributes.width, attributes.height};
}

std::pair<int, int> XSession::position(Window window) {
    int x = 0;
    int y = 0;
    Window child = 0;
    // Translates the window's own origin to root coordinates, because the attributes' x and y are
    // relative to the parent. On failure the result stays 0, 0.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y};
}

std::pair<int, int> XSession::screen_size() {
    const int screen = DefaultScreen(display_);
    return {DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
}

bool XSession::resizable(Window window) {
    XSizeHints hints{};
    long supplied = 0;
    if (XGetWMNormalHints(display_, window, &hints, &supplied) == 0) return true;
    // The sizes mean something only when their flags are set. Minimum and maximum both 400x300 is
    // fixed; a maximum of 400x600 leaves the height free.
    const bool fixed = (hints.flags & PMinSize) && (hints.flags & PMaxSize) &&
                       hints.min_width == hints.max_width && hints.min_height == hints.max_height;
    return !fixed;
}

bool XSession::asks_for_fullscreen(Window window) {
    const Atom state = XInternAtom(display_, "_NET_WM_STATE", False);
    const Atom fullscreen = XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window, state, 0, 64, False, XA_ATOM, &type, &format, &count,
                           &left, &data) != Success ||
        data == nullptr) {
        return false;
    }
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    // A property of another type comes back with a count of 0, so the search finds nothing.
    const bool asks = std::find(atoms, atoms + count, fullscreen) != atoms + count;
    XFree(data);
    return asks;
}

void XSession::request_close(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window.
    XSendEvent(display_, window, False, NoEventMask, &event);
    // Nothing here waits for a reply, so without the flush the event could sit in Xlib's output
    // buffer.
    XFlush(display_);
}

}  // namespace gui_test
