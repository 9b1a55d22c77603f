/*
 * Starts a program with posix_spawn and gathers what it prints and how it ends. The child gets the
 * write ends of two pipes; the parent closes its own copies, then polls the read ends until both
 * report end of file or the time limit passes. The child is killed if a stream is still open by
 * then, and is reaped in either case before the result is returned.
 */
#include "program_run.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>

extern char** environ;

namespace programs_testing {
namespace {

constexpr auto time_limit = std::chrono::seconds(10);

// The environment without the display variables, so a window program could not open one.
std::vector<std::string> environment_without_display() {
    std::vector<std::string> kept;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        // rfind with position 0 tests for a prefix. The "=" belongs to it, so a variable whose
        // name merely starts with DISPLAY is kept.
        if (variable.rfind("DISPLAY=", 0) == 0 || variable.rfind("WAYLAND_DISPLAY=", 0) == 0) {
            continue;
        }
        kept.push_back(variable);
    }
    return kept;
}

// The pointers lead into the strings themselves, so `texts` must outlive the result and stay
// unchanged. The closing null marks the end of the list for posix_spawn.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> all;
    for (auto& text : texts) all.push_back(text.data());
    all.push_back(nullptr);
    return all;
}

}  // namespace

ProgramRun run_without_terminal(const std::string& path, const std::vector<std::string>& args) {
    std::array<int, 2> out{};
    std::array<int, 2> err{};
    if (::pipe2(out.data(), O_CLOEXEC) != 0 || ::pipe2(err.data(), O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    std::vector<std::string> argv{path};
    argv.insert(argv.end(), args.begin(), args.end());
    auto environment = environment_without_display();
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, path.c_str(), &actions, nullptr,
                                      pointers(argv).data(), pointers(environment).data());
    // The write ends must go before reading starts: while the parent holds one, its pipe never
    // reports end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);

    ProgramRun run;
    if (spawned == 0) {
        // Both streams are read as they come, so a long text never blocks the program.
        std::array<pollfd, 2> streams{{{out[0], POLLIN, 0}, {err[0], POLLIN, 0}}};
        std::array<std::string*, 2> into{&run.out, &run.err};
        const auto deadline = std::chrono::steady_clock::now() + time_limit;
        int open_streams = 2;
        while (open_streams > 0 && std::chrono::steady_clock::now() < deadline) {
            // The 100 ms wait lets a silent program still meet the deadline check.
            if (::poll(streams.data(), streams.size(), 100) <= 0) continue;
            for (std::size_t i = 0; i < streams.size(); ++i) {
                if (streams[i].revents == 0) continue;
                char chunk[4096];
                const ssize_t got = ::read(streams[i].fd, chunk, sizeof chunk);
                if (got > 0) {
                    into[i]->append(chunk, static_cast<std::size_t>(got));
                } else {
                    // poll skips a negative descriptor; the real one stays in `out` or `err` to be
                    // closed at the end.
                    streams[i].fd = -1;
                    --open_streams;
                }
            }
        }
        if (open_streams > 0) ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // A program ended by a signal keeps the -1.
        if (open_streams == 0 && WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
    }
    ::close(out[0]);
    ::close(err[0]);
    return run;
}

}  // namespace programs_testing
