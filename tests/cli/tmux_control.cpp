#include "tmux_control.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

extern char** environ;

namespace cli::testing {
namespace {

constexpr auto answer_limit = std::chrono::seconds(10);

bool starts_with(const std::string& line, const char* prefix) { return line.rfind(prefix, 0) == 0; }

// One argument of a command line as tmux reads it: single quotes keep everything but a quote.
std::optional<std::string> quoted(const std::string& argument) {
    if (argument.find_first_of("'\n") != std::string::npos) return std::nullopt;
    return "'" + argument + "'";
}

}  // namespace

TmuxControl::TmuxControl(const std::string& socket, const std::string& session) {
    // A client that went away must not end the test at the next command written to it.
    std::signal(SIGPIPE, SIG_IGN);
    int to[2];
    int from[2];
    if (::pipe2(to, O_CLOEXEC) != 0) return;
    if (::pipe2(from, O_CLOEXEC) != 0) {
        ::close(to[0]);
        ::close(to[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, from[1], STDOUT_FILENO);
    std::vector<std::string> argv{"tmux", "-S", socket, "-C", "attach-session", "-t", session};
    std::vector<char*> args;
    for (auto& argument : argv) args.push_back(argument.data());
    args.push_back(nullptr);
    const int spawned = posix_spawnp(&pid_, "tmux", &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(to[0]);
    ::close(from[1]);
    to_client_ = to[1];
    from_client_ = from[0];
    if (spawned != 0) {
        pid_ = -1;
        gone_ = true;
        return;
    }
    reader_ = std::thread([this] { read_lines(); });
    // Attached once a first command is answered; a client that is not is marked gone by it.
    run({"display-message", "-p", "attached"});
}

bool TmuxControl::write_line(const std::string& line) {
    for (std::size_t written = 0; written < line.size();) {
        const auto count = ::write(to_client_, line.data() + written, line.size() - written);
        if (count <= 0) return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

TmuxControl::~TmuxControl() {
    if (to_client_ >= 0) ::close(to_client_);  // the client ends at the end of its input
    if (pid_ > 0) {
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    if (reader_.joinable()) reader_.join();
    if (from_client_ >= 0) ::close(from_client_);
}

bool TmuxControl::attached() const {
    std::lock_guard lock(mutex_);
    return !gone_;
}

std::optional<TmuxControl::Answer> TmuxControl::run(const std::vector<std::string>& arguments) {
    std::string line;
    for (const auto& argument : arguments) {
        const auto word = quoted(argument);
        if (!word) return std::nullopt;
        line += (line.empty() ? "" : " ") + *word;
    }
    line += '\n';
    std::unique_lock lock(mutex_);
    if (gone_ || !write_line(line)) return std::nullopt;
    // A client that did not answer in time is not asked again: a late answer would go to the
    // next command.
    if (!changed_.wait_for(lock, answer_limit, [&] { return gone_ || !answers_.empty(); }) ||
        answers_.empty()) {
        gone_ = true;
        return std::nullopt;
    }
    Answer answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
}

std::uint64_t TmuxControl::outputs() const {
    std::lock_guard lock(mutex_);
    return outputs_;
}

void TmuxControl::wait_for_output(std::uint64_t seen, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return gone_ || outputs_ > seen; });
}

void TmuxControl::read_lines() {
    std::string pending;
    char buffer[65536];
    for (;;) {
        const auto count = ::read(from_client_, buffer, sizeof buffer);
        if (count <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(count));
        std::size_t start = 0;
        for (auto end = pending.find('\n'); end != std::string::npos;
             end = pending.find('\n', start)) {
            take_line(pending.substr(start, end - start));
            start = end + 1;
        }
        pending.erase(0, start);
    }
    std::lock_guard lock(mutex_);
    gone_ = true;
    changed_.notify_all();
}

void TmuxControl::take_line(const std::string& line) {
    std::lock_guard lock(mutex_);
    if (in_answer_) {
        if (starts_with(line, "%end ") || starts_with(line, "%error ")) {
            building_.ok = starts_with(line, "%end ");
            if (answer_is_ours_) answers_.push_back(std::move(building_));
            building_ = {};
            in_answer_ = false;
            changed_.notify_all();
        } else {
            building_.output += line + '\n';
        }
    } else if (starts_with(line, "%begin ")) {
        in_answer_ = true;
        // "%begin TIME NUMBER FLAGS": flag 1 marks a command this client sent; the attach itself
        // answers without it, and not always first.
        answer_is_ours_ = line.back() == '1';
    } else if (starts_with(line, "%output ")) {
        ++outputs_;
        changed_.notify_all();
    } else if (starts_with(line, "%exit")) {
        gone_ = true;
        changed_.notify_all();
    }
}

}  // namespace cli::testing
