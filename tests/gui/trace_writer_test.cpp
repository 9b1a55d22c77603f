// The window program's console trace: the window's thread hands lines over and goes on, however
// slowly standard output is read, and every line comes out in order before the program ends.

#include "trace_writer.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

class Pipe {
public:
    Pipe() {
        if (::pipe2(fds_, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    }
    ~Pipe() {
        close_read();
        close_write();
    }
    int write_end() const { return fds_[1]; }
    void close_read() { close(0); }
    void close_write() { close(1); }
    // Everything written until the write end closes.
    std::string read_all() {
        std::string text;
        char chunk[4096];
        for (ssize_t got; (got = ::read(fds_[0], chunk, sizeof chunk)) > 0;)
            text.append(chunk, got);
        return text;
    }

private:
    void close(int end) {
        if (fds_[end] >= 0) ::close(fds_[end]);
        fds_[end] = -1;
    }
    int fds_[2] = {-1, -1};
};

// Far more than a pipe holds, so a writer on the caller's thread would stall.
std::vector<std::string> many_lines() {
    std::vector<std::string> lines;
    for (int i = 0; i < 20'000; ++i) lines.push_back("line " + std::to_string(i));
    return lines;
}

std::string text_of(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + '\n';
    return text;
}

TEST(TraceWriter, NeverWaitsForTheReaderAndLosesNoLine) {
    Pipe pipe;
    const auto lines = many_lines();
    gui::TraceWriter trace(pipe.write_end());
    // Nobody reads yet: each hand-over still returns.
    for (std::size_t i = 0; i < lines.size(); i += 100) {
        trace.write({lines.begin() + i, lines.begin() + i + 100});
    }
    std::string read;
    std::thread reader([&] { read = pipe.read_all(); });
    trace.finish();
    // After finish, lines are written where they are handed over.
    trace.write({"last"});
    pipe.close_write();
    reader.join();
    EXPECT_EQ(read, text_of(lines) + "last\n");
}

TEST(TraceWriter, AReaderGoneAwayEndsTheTraceNotTheProgram) {
    std::signal(SIGPIPE, SIG_IGN);  // as the programs do
    Pipe pipe;
    pipe.close_read();
    gui::TraceWriter trace(pipe.write_end());
    trace.write(many_lines());
    trace.finish();
    trace.write({"after the reader left"});
}

}  // namespace
