#pragma once
// Undoes one change to the terminal exactly once: explicitly, to learn whether that failed, or
// when the guard goes, so that every way out of the program gives the terminal back.

#include <functional>
#include <utility>

#include "error.hpp"

namespace cli::terminal {

class UndoGuard {
public:
    using Undo = std::function<talvex::Result<void>()>;

    explicit UndoGuard(Undo undo) : undo_(std::move(undo)) {}
    UndoGuard(UndoGuard&& other) noexcept : undo_(std::exchange(other.undo_, nullptr)) {}
    UndoGuard& operator=(UndoGuard&&) = delete;
    UndoGuard(const UndoGuard&) = delete;
    UndoGuard& operator=(const UndoGuard&) = delete;
    ~UndoGuard() { (void)undo(); }  // nothing is left to tell a failure to

    // Later calls do nothing.
    talvex::Result<void> undo() {
        if (!undo_) return {};
        return std::exchange(undo_, nullptr)();
    }

private:
    Undo undo_;
};

}  // namespace cli::terminal
