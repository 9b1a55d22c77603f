#pragma once
// velkar_updater_cli --json: no screen and no key. The facts go to standard output as JSON lines
// (json_lines.hpp) at most about 30 times a second; an ending signal, or standard output
// closed, ends the program once the cut devices' lines are written.

#include "shell/face.hpp"

namespace cli::json {

class JsonFace : public shell::Face {
public:
    explicit JsonFace(int out) : out_(out) {}
    talvex::Result<int> run(shell::Session& session) override;

private:
    int out_;
};

}  // namespace cli::json
