#pragma once
// The window program's console trace, written on a thread of its own: standard output may be a
// pipe that a slow reader (or none) drains, and the window's thread must never wait on it.

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gui {

// Used from one thread, the window's.
class TraceWriter {
public:
    // Writes to `fd`, which must stay open while this lives.
    explicit TraceWriter(int fd);
    // Writes what is still queued, then ends.
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    // Queues the lines, in order after every line queued before; never waits on the output.
    void write(std::vector<std::string> lines);
    // Returns once every line queued so far is written and the thread has ended. Lines queued
    // after it are written at once, on the caller's thread.
    void finish();

private:
    void run();
    void write_lines(const std::vector<std::string>& lines);

    const int fd_;
    bool open_ = true;  // false once a write failed: the reader is gone, the rest is dropped
    std::mutex mutex_;
    std::condition_variable more_;
    std::vector<std::string> queued_;
    bool finishing_ = false;
    bool written_here_ = false;  // no thread (any more): lines are written as they come
    std::thread thread_;
};

}  // namespace gui
