#pragma once
// A face of the updater: a view of the facts plus its own input (keys, a window, nothing). The
// shell runs one on the program's main thread; a new face is one more Face and one more line in
// the program that picks it.

#include "shell/session.hpp"
#include "talvex/result.hpp"

namespace shell {

class Face {
public:
    virtual ~Face() = default;
    // The signals this face answers besides the ones that end every program.
    virtual std::vector<int> own_signals() const { return {}; }
    // Runs until the face ends. It starts the session once it can show the news, takes the news
    // with session.take and ends with session.stop. Gives 0, the number of the signal that ended
    // it, or the error that did.
    virtual talvex::Result<int> run(Session& session) = 0;
};

// Opens the session for `program` with `options` and runs `face` on it. The session is stopped
// and its threads joined whichever way the face ends.
talvex::Result<int> run(std::string program, const command_line::UpdaterOptions& options,
                        std::vector<int> ending_signals, Face& face);

}  // namespace shell
