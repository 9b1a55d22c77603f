#pragma once
// A private tmux server with one pane, for driving the real program in a real terminal. Every
// wait is bounded; the server is killed when the session goes.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cli::testing {

class TmuxControl;

struct CommandResult {
    int status = -1;
    std::string output;
};

// Runs a program (found on PATH) and collects its standard output.
CommandResult run_command(const std::vector<std::string>& argv);

class TmuxSession {
public:
    // Starts `shell_command` under sh in a pane of the given size.
    TmuxSession(const std::string& shell_command, int columns, int rows);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // The pane's visible lines, trailing blanks cut.
    std::vector<std::string> screen() const;
    // The same with the colours and attributes of the cells, as SGR escape sequences, and the
    // trailing blanks kept.
    std::vector<std::string> screen_with_attributes() const;
    // A tmux format of the pane, such as "#{alternate_on}".
    std::string pane_format(const std::string& format) const;
    void send_keys(const std::vector<std::string>& keys) const;
    void send_bytes(const std::string& bytes) const;
    void resize(int columns, int rows) const;
    // Appends everything the pane's program writes to the terminal to `path`, so texts that stay
    // on screen for a single drawing can still be found.
    void record_output(const std::string& path) const;

    // Looks at the screen until `ready` holds or the time-out passes, again each time the program
    // has written; gives whether it held.
    bool wait_for(const std::function<bool(const std::vector<std::string>&)>& ready,
                  std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
    // Waits until some line of the screen holds `text`.
    bool wait_for_text(const std::string& text,
                       std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

private:
    CommandResult tmux(std::vector<std::string> arguments) const;
    std::vector<std::string> capture(const std::vector<std::string>& flags) const;

    std::string directory_;
    std::string socket_;
    // Runs the commands while the session lasts; tmux is started per command once it has gone.
    std::unique_ptr<TmuxControl> control_;
};

// A fresh temporary directory, removed with everything in it when this goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace cli::testing
