#pragma once
// The window program's face: GTK, the UI engine's window and the page in it. The page's
// exec_task starts the session; closing the window (its button or an ending signal) stops it.

#include "shell/face.hpp"

namespace gui {

class WindowFace : public shell::Face {
public:
    explicit WindowFace(bool fullscreen) : fullscreen_(fullscreen) {}
    // An error is the whole message to show, as the program writes it.
    talvex::Result<int> run(shell::Session& session) override;

private:
    bool fullscreen_;
};

}  // namespace gui
