#pragma once
// The alternate screen and mouse capture, on for as long as this lives; leaving also shows the
// cursor again.

#include <optional>

#include "error.hpp"

namespace cli::terminal {

class ScreenModes {
public:
    static Result<ScreenModes> enter(int fd);

    ScreenModes(ScreenModes&& other) noexcept;
    ScreenModes& operator=(ScreenModes&&) = delete;
    ScreenModes(const ScreenModes&) = delete;
    ScreenModes& operator=(const ScreenModes&) = delete;
    ~ScreenModes();

    // Leaves the alternate screen, turns mouse capture off, shows the cursor; later calls do
    // nothing.
    std::optional<Error> leave();

private:
    explicit ScreenModes(int fd) : fd_(fd) {}

    int fd_;
    bool active_ = true;
};

}  // namespace cli::terminal
