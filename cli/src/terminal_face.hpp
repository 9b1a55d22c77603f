#pragma once
// The terminal program's face: the full screen and the keys. It takes the terminal over, shows
// the facts once a frame and gives the terminal back in order, whatever ended it.

#include "shell/face.hpp"

namespace cli {

class TerminalFace : public shell::Face {
public:
    // A resize is read with the signals that end the program.
    std::vector<int> own_signals() const override;
    talvex::Result<int> run(shell::Session& session) override;
};

}  // namespace cli
