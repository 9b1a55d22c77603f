#pragma once
// A program started by a test, with pipes on its standard streams. Every wait is bounded; the
// process is killed when the object goes away.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gui_test {

using namespace std::chrono_literals;

class ChildProcess {
public:
    // environment: full "NAME=value" list for the child.
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    void write_line(const std::string& line);

    enum class Stream { Out, Err };
    // Next whole line of the stream, waiting at most `limit`.
    std::optional<std::string> read_line(Stream stream, std::chrono::milliseconds limit);
    // Reads lines until one matches; the lines read (matching one last) or nullopt on time-out.
    std::optional<std::vector<std::string>> read_until(
        Stream stream, const std::function<bool(const std::string&)>& match,
        std::chrono::milliseconds limit);
    // Everything written to the stream so far and until it closes, within `limit`.
    std::string drain(Stream stream, std::chrono::milliseconds limit);

    // The exit status (128 + signal when killed), or nullopt when still running after `limit`.
    std::optional<int> wait_exit(std::chrono::milliseconds limit);
    bool running();

private:
    struct Pipe {
        int fd = -1;
        std::string buffer;
        bool closed = false;
    };
    Pipe& pipe_of(Stream stream) { return stream == Stream::Out ? out_ : err_; }
    bool fill(Pipe& pipe, std::chrono::steady_clock::time_point deadline);

    pid_t pid_ = -1;
    int in_ = -1;
    Pipe out_;
    Pipe err_;
    std::optional<int> status_;
};

// The current environment with `overrides` ("NAME=value") set and `removed` names left out.
std::vector<std::string> environment_with(const std::vector<std::string>& overrides,
                                          const std::vector<std::string>& removed = {});

}  // namespace gui_test
