#pragma once
// A tmux control-mode client attached to a test's session for its whole life. Commands go to it
// as lines and their output comes back on one pipe, so a look at the screen starts no process;
// the pane's output is announced on the same pipe, so a wait can look again only once the
// program has written something.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace cli::testing {

class TmuxControl {
public:
    // Attaches to `session` of the server at `socket`; `attached()` says whether it worked.
    TmuxControl(const std::string& socket, const std::string& session);
    ~TmuxControl();
    TmuxControl(const TmuxControl&) = delete;
    TmuxControl& operator=(const TmuxControl&) = delete;

    // False once the client has gone (never attached, or its server or session ended).
    bool attached() const;
    struct Answer {
        bool ok = false;
        std::string output;  // the command's lines, each ending in a newline
    };
    // Runs one command; nothing when the client is gone or the arguments cannot be given on one
    // line here (a quote or a line break in them).
    std::optional<Answer> run(const std::vector<std::string>& arguments);
    // How many times the pane has written so far.
    std::uint64_t outputs() const;
    // Until the pane writes after `seen` outputs, the client goes, or `timeout` passes.
    void wait_for_output(std::uint64_t seen, std::chrono::milliseconds timeout) const;

private:
    bool write_line(const std::string& line);
    void read_lines();
    void take_line(const std::string& line);

    pid_t pid_ = -1;
    int to_client_ = -1;
    int from_client_ = -1;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool gone_ = false;
    bool in_answer_ = false;
    bool answer_is_ours_ = false;
    Answer building_;
    std::deque<Answer> answers_;
    std::uint64_t outputs_ = 0;
    std::thread reader_;
};

}  // namespace cli::testing
