/*
 * Starts the program at VELKAR_DEVSIM with its standard output on a pipe, reads that output line
 * by line under time limits, and collects how the program ended. The constructor uses up the first
 * line, from which it takes the terminal's path; later calls of read_line() and finish() go on
 * from there through the shared buffer pending_. finish() sets pid_ to -1 once the child is
 * reaped, so the destructor does not signal or wait for it again.
 */
#include "devsim_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace devsim_test {
namespace {

constexpr int start_timeout_ms = 5000;
constexpr std::string_view pty_prefix = "PTY ";

int elapsed_ms(std::chrono::steady_clock::time_point since) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - since)
                                .count());
}

}  // namespace

DevsimProcess::DevsimProcess(const std::vector<std::string>& args) {
    int pipe_fds[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy made onto its standard output
    // does not inherit the flag.
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return;
    std::vector<std::string> command{VELKAR_DEVSIM};
    command.insert(command.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : command) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    if (::posix_spawn(&pid_, VELKAR_DEVSIM, &actions, nullptr, argv.data(), environ) != 0)
        pid_ = -1;
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    stdout_fd_ = pipe_fds[0];
    // After a failed spawn no write end is left open, so this meets the end of file at once
    // instead of using up the time limit.
    const auto first = read_line(start_timeout_ms);
    if (first && first->starts_with(pty_prefix)) pty_path_ = first->substr(pty_prefix.size());
}

DevsimProcess::~DevsimProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (stdout_fd_ >= 0) ::close(stdout_fd_);
}

// One read may bring several lines or part of one; what follows the newline waits in pending_ for
// the next call. A buffered line is returned even with a limit of 0, and the limit covers the
// whole call, so fragments do not extend it.
std::optional<std::string> DevsimProcess::read_line(int timeout_ms) {
    const auto start = std::chrono::steady_clock::now();
    while (true) {
        if (const auto end = pending_.find('\n'); end != std::string::npos) {
            auto line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        const int left = timeout_ms - elapsed_ms(start);
        pollfd watch{.fd = stdout_fd_, .events = POLLIN, .revents = 0};
        if (left <= 0 || ::poll(&watch, 1, left) <= 0) return std::nullopt;
        char buffer[256];
        const auto count = ::read(stdout_fd_, buffer, sizeof buffer);
        if (count <= 0) return std::nullopt;
        pending_.append(buffer, static_cast<std::size_t>(count));
    }
}

Ending DevsimProcess::finish(int timeout_ms) {
    Ending ending;
    if (pid_ <= 0) return ending;
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    // With WNOHANG the result is 0 while the child still runs. One that outlasts the limit is
    // killed, and the default Ending is returned without its output.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (elapsed_ms(start) > timeout_ms) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
            return ending;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    // What the child wrote before it ended can still be read from the pipe, so the lines are
    // gathered after it is reaped.
    if (WIFEXITED(status)) ending.exit_status = WEXITSTATUS(status);
    while (const auto line = read_line(1000)) ending.output += *line + "\n";
    return ending;
}

}  // namespace devsim_test
