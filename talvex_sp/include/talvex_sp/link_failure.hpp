#pragma once
// Why a serial port could not be opened, as a code to decide on; the text is for the edge that
// shows it.

#include <cstdint>
#include <string>

namespace talvex_sp {

enum class LinkFailureKind : std::uint8_t {
    Busy,     // another program holds the port
    Missing,  // no such device: unplugged, or never there
    Denied,   // no right to open it
    Io,       // anything else the port or the line refused
};

struct LinkFailure {
    LinkFailureKind kind;
    int error;  // the errno behind it

    // Sorts a system error into its kind; never fails.
    static LinkFailure from_errno(int error);
    bool operator==(const LinkFailure&) const = default;
};

// "Port in use by another program" for a busy port, the system's text for the errno otherwise.
std::string describe(const LinkFailure& failure);

}  // namespace talvex_sp
