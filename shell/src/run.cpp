/*
 * Joins the ending signals with the face's own, opens a session on them and holds the face's
 * result, error or not, until the session has stopped.
 */
#include "shell/face.hpp"

namespace shell {

talvex::Result<int> run(std::string program, const command_line::UpdaterOptions& options,
                        std::vector<int> ending_signals, Face& face) {
    auto signals = std::move(ending_signals);
    for (const int number : face.own_signals()) signals.push_back(number);
    auto session = Session::open(Setup{std::move(program), options, std::move(signals)});
    if (!session) return talvex::Error{session.error()};
    auto ended = face.run(**session);
    (*session)->stop();
    return ended;
}

}  // namespace shell
