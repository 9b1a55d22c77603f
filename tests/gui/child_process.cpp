/*
 * Runs a program as a child with its three standard streams on pipes, and lets a test write lines
 * to it, read its output against time limits and learn how it exited. The constructor spawns it;
 * fill then moves bytes from a pipe into that stream's buffer, and read_line, read_until and drain
 * take their text from there, so they share what is left over. wait_exit collects the exit status
 * once and keeps it, which the destructor relies on when it ends the process group.
 */
#include "child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>

extern char** environ;

namespace gui_test {

namespace {

std::vector<char*> c_strings(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (const auto& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

std::string name_of(const std::string& entry) { return entry.substr(0, entry.find('=')); }

}  // namespace

// A name in both lists ends up set, because removed filters only the inherited entries and the
// overrides are added afterwards.
std::vector<std::string> environment_with(const std::vector<std::string>& overrides,
                                          const std::vector<std::string>& removed) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = name_of(text);
        const bool replaced = std::any_of(overrides.begin(), overrides.end(),
                                          [&](const auto& o) { return name_of(o) == name; });
        const bool dropped = std::find(removed.begin(), removed.end(), name) != removed.end();
        if (!replaced && !dropped) result.push_back(text);
    }
    result.insert(result.end(), overrides.begin(), overrides.end());
    return result;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& environment) {
    int in[2], out[2], err[2];
    // Close-on-exec keeps these pipe ends out of the child except for the copies dup2 makes on 0,
    // 1 and 2. Otherwise the child would hold the write end of its own input and never see it end.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group, so that its WebKit helpers can be ended with it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    auto args = c_strings(argv);
    auto env = c_strings(environment);
    if (posix_spawn(&pid_, args[0], &actions, &attributes, args.data(), env.data()) != 0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // With the child's ends still open here, the reads would not report end of file after the
    // child is gone.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    in_ = in[1];
    out_.fd = out[0];
    err_.fd = err[0];
    // Process-wide: writing to a child that has exited then fails with an error instead of killing
    // the test.
    signal(SIGPIPE, SIG_IGN);
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        // The minus sign reaches the whole group, helpers included. Waiting follows only if
        // wait_exit has not already collected the child.
        kill(-pid_, SIGKILL);
        if (!status_) waitpid(pid_, nullptr, 0);
    }
    for (int fd : {in_, out_.fd, err_.fd}) {
        if (fd >= 0) close(fd);
    }
}

void ChildProcess::write_line(const std::string& line) {
    const std::string text = line + "\n";
    [[maybe_unused]] const auto written = write(in_, text.data(), text.size());
}

bool ChildProcess::fill(Pipe& pipe, std::chrono::steady_clock::time_point deadline) {
    if (pipe.closed) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd watched{pipe.fd, POLLIN, 0};
    // poll takes a negative timeout as no limit, so a past deadline becomes 0, which still picks
    // up bytes already waiting.
    if (poll(&watched, 1, static_cast<int>(std::max<std::int64_t>(0, left.count()))) <= 0) {
        return false;
    }
    char chunk[4096];
    const ssize_t count = read(pipe.fd, chunk, sizeof chunk);
    if (count <= 0) {
        pipe.closed = true;
        return false;
    }
    pipe.buffer.append(chunk, static_cast<std::size_t>(count));
    return true;
}

std::optional<std::string> ChildProcess::read_line(Stream stream, std::chrono::milliseconds limit) {
    Pipe& pipe = pipe_of(stream);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        // Looking in the buffer before waiting lets complete lines come out even after the pipe
        // has closed or with a limit of 0; a tail without a newline stays for drain.
        const std::size_t end = pipe.buffer.find('\n');
        if (end != std::string::npos) {
            std::string line = pipe.buffer.substr(0, end);
            pipe.buffer.erase(0, end + 1);
            return line;
        }
        if (!fill(pipe, deadline)) return std::nullopt;
    }
}

std::optional<std::vector<std::string>> ChildProcess::read_until(
    Stream stream, const std::function<bool(const std::string&)>& match,
    std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::vector<std::string> lines;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Each line gets only what is left of the one limit.
        auto line = read_line(stream, std::max(left, 0ms));
        if (!line) return std::nullopt;
        lines.push_back(*line);
        if (match(*line)) return lines;
    }
}

std::string ChildProcess::drain(Stream stream, std::chrono::milliseconds limit) {
    Pipe& pipe = pipe_of(stream);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Ends when the pipe closes or the limit runs out, so a child that keeps its stream open costs
    // the full limit.
    while (fill(pipe, deadline)) {
    }
    return std::exchange(pipe.buffer, {});
}

std::optional<int> ChildProcess::wait_exit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!status_) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            // A signal is reported the shell's way: SIGKILL, 9, gives 137.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(10ms);
    }
    return status_;
}

// Also collects the child if it has exited; status_ keeps the result for a later wait_exit.
bool ChildProcess::running() { return !wait_exit(0ms).has_value(); }

}  // namespace gui_test
