#pragma once
// velkar_devsim run as a child process: its pty path from the first line of its output, and its
// verdict and exit status at the end, every wait bounded.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace devsim_test {

struct Ending {
    int exit_status = -1;  // -1: killed because it did not end in time
    std::string output;    // standard output after the PTY line: the verdict
};

class DevsimProcess {
public:
    // Starts velkar_devsim with these arguments; pty_path() is empty when it did not say one.
    explicit DevsimProcess(const std::vector<std::string>& args);
    DevsimProcess(const DevsimProcess&) = delete;
    DevsimProcess& operator=(const DevsimProcess&) = delete;
    ~DevsimProcess();

    const std::string& pty_path() const { return pty_path_; }
    // Waits for the end, at most `timeout_ms`, then kills it.
    Ending finish(int timeout_ms);

private:
    std::optional<std::string> read_line(int timeout_ms);

    pid_t pid_ = -1;
    int stdout_fd_ = -1;
    std::string pending_;
    std::string pty_path_;
};

}  // namespace devsim_test
