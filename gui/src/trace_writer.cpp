/*
 * Lines pass from the calling thread to one writer thread through a mutex-guarded queue, which the
 * writer empties a batch at a time and writes with the lock released. If no thread could be
 * started, or once finish has joined it, write puts lines out directly on the caller's thread.
 */
#include "trace_writer.hpp"

#include <pthread.h>

#include <iterator>
#include <system_error>
#include <utility>

#include "shell/write_all.hpp"

namespace gui {

TraceWriter::TraceWriter(int fd) : fd_(fd) {
    try {
        thread_ = std::thread([this] {
            pthread_setname_np(pthread_self(), "trace");
            run();
        });
    } catch (const std::system_error&) {
        // No thread to spare: the trace is then written where it is made, as it comes.
        written_here_ = true;
    }
}

TraceWriter::~TraceWriter() { finish(); }

void TraceWriter::write(std::vector<std::string> lines) {
    if (lines.empty()) return;
    if (written_here_) {
        write_lines(lines);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        queued_.insert(queued_.end(), std::make_move_iterator(lines.begin()),
                       std::make_move_iterator(lines.end()));
    }
    more_.notify_one();
}

void TraceWriter::finish() {
    {
        std::lock_guard lock(mutex_);
        finishing_ = true;
    }
    more_.notify_one();
    // Joined before written_here_ is set, so a later direct write cannot overlap the thread's use
    // of open_. A repeat call finds nothing to join.
    if (thread_.joinable()) thread_.join();
    written_here_ = true;
}

void TraceWriter::write_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text.append(line).push_back('\n');
    if (open_) open_ = shell::write_all(fd_, text);
}

void TraceWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        more_.wait(lock, [this] { return finishing_ || !queued_.empty(); });
        // The queue is empty here only when finishing, so lines queued before finish still go out.
        if (queued_.empty()) return;
        const auto lines = std::exchange(queued_, {});
        lock.unlock();
        write_lines(lines);
        lock.lock();
    }
}

}  // namespace gui
