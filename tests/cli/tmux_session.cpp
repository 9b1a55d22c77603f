/*
 * Runs a program in a pane of a tmux server of its own and reads back what the pane shows.
 * Commands funnel through tmux(), which prefers the attached control client and otherwise starts a
 * tmux process on the same socket. capture() splits a dump of the pane into lines, and wait_for()
 * repeats that look, sleeping in between on the client's count of outputs. The server must be up
 * before the client attaches to it, and the client must outlast the command that kills the server.
 */
#include "tmux_session.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "looks.hpp"
#include "tmux_control.hpp"

extern char** environ;

namespace cli::testing {

// The status stays -1 when the pipe or the spawn fails, and is -1 too for a child ended by a
// signal, so 0 or more means that the program exited by itself.
CommandResult run_command(const std::vector<std::string>& argv) {
    CommandResult result;
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    // The parent's write end has to be closed by now: while it is open, the read loop below would
    // never meet the end of the output.
    if (spawned == 0) {
        char buffer[4096];
        // Reads to the end before waiting: a child with more output than the pipe holds would
        // block in its write and never exit.
        for (ssize_t count; (count = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) {
            result.output.append(buffer, static_cast<std::size_t>(count));
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ::close(pipe_fds[0]);
    return result;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velkar-cli-XXXXXX").string();
    // mkdtemp fills in the X's in place, so `pattern` then holds the real name. After a failure
    // path_ stays empty and the destructor removes nothing.
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

TmuxSession::TmuxSession(const std::string& shell_command, int columns, int rows) {
    std::string pattern = (std::filesystem::temp_directory_path() / "velkar-tmux-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) directory_ = pattern;
    socket_ = directory_ + "/socket";
    const std::string config = directory_ + "/tmux.conf";
    // The unnamed stream closes at the end of this statement, so the file is complete before tmux
    // reads it.
    std::ofstream(config) << "set -g default-terminal tmux-256color\n"
                             "set -g status off\n";
    // With -d the command returns once the session exists, while the shell command runs on in the
    // pane.
    run_command({"tmux", "-S", socket_, "-f", config, "new-session", "-d", "-x",
                 std::to_string(columns), "-y", std::to_string(rows), "-s", "cli", "sh", "-c",
                 shell_command});
    control_ = std::make_unique<TmuxControl>(socket_, "cli");
}

TmuxSession::~TmuxSession() {
    // Still goes through control_, so the client is dropped only afterwards; the directory goes
    // last because it holds the socket.
    tmux({"kill-server"});
    control_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

CommandResult TmuxSession::tmux(std::vector<std::string> arguments) const {
    if (control_ && control_->attached()) {
        // No answer comes for an argument such as "it's", whose quote cannot be sent on the
        // client's line. The process started below takes it unchanged.
        if (const auto answer = control_->run(arguments)) {
            return CommandResult{answer->ok ? 0 : 1, answer->output};
        }
    }
    arguments.insert(arguments.begin(), {"tmux", "-S", socket_});
    return run_command(arguments);
}

std::vector<std::string> TmuxSession::screen() const { return capture({}); }

std::vector<std::string> TmuxSession::screen_with_attributes() const {
    return capture({"-e", "-N"});
}

std::vector<std::string> TmuxSession::capture(const std::vector<std::string>& flags) const {
    std::vector<std::string> arguments{"capture-pane", "-p", "-t", "cli"};
    arguments.insert(arguments.end(), flags.begin(), flags.end());
    std::istringstream text(tmux(arguments).output);
    std::vector<std::string> lines;
    // Blank rows are kept, so an index is a row of the pane: "a\n\nb\n" gives "a", "" and "b".
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

std::string TmuxSession::pane_format(const std::string& format) const {
    std::string value = tmux({"display-message", "-p", "-t", "cli", format}).output;
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

void TmuxSession::send_keys(const std::vector<std::string>& keys) const {
    std::vector<std::string> arguments{"send-keys", "-t", "cli"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    tmux(arguments);
}

void TmuxSession::send_bytes(const std::string& bytes) const {
    std::vector<std::string> arguments{"send-keys", "-t", "cli", "-H"};
    // Unsigned, so that byte 0xe9 prints as "e9"; a negative char would widen to "ffffffe9" and be
    // cut to "ff".
    for (const unsigned char byte : bytes) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", byte);
        arguments.emplace_back(hex);
    }
    tmux(arguments);
}

void TmuxSession::resize(int columns, int rows) const {
    tmux({"resize-window", "-t", "cli", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

void TmuxSession::record_output(const std::string& path) const {
    // tmux hands this string to a shell, where the double quotes keep a path with spaces in one
    // piece.
    tmux({"pipe-pane", "-O", "-t", "cli", "cat >> \"" + path + "\""});
}

bool TmuxSession::wait_for(const std::function<bool(const std::vector<std::string>&)>& ready,
                           std::chrono::milliseconds timeout) const {
    if (!control_ || !control_->attached()) {
        return talvex::testing_support::look_until([&] { return ready(screen()); }, timeout);
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Counted before the look: output that arrives during or after it raises the count above
        // `seen`, and the wait returns at once. Counted afterwards, such output could go unnoticed
        // until the wait ran out.
        const auto seen = control_->outputs();
        if (ready(screen())) return true;
        const auto now = std::chrono::steady_clock::now();
        // Tested after the look, so even a zero time-out gets one. The remainder is rounded up
        // below, since 0.4 ms cut to 0 would make the loop spin.
        if (now >= deadline) return false;
        // Only what the program writes changes the screen; a second at most, to be sure.
        control_->wait_for_output(
            seen, std::min(std::chrono::ceil<std::chrono::milliseconds>(deadline - now),
                           std::chrono::milliseconds(1000)));
    }
}

bool TmuxSession::wait_for_text(const std::string& text, std::chrono::milliseconds timeout) const {
    return wait_for(
        [&](const std::vector<std::string>& lines) {
            // Each row is searched by itself, so a text that wraps onto the next row is not found.
            for (const auto& line : lines) {
                if (line.find(text) != std::string::npos) return true;
            }
            return false;
        },
        timeout);
}

}  // namespace cli::testing
