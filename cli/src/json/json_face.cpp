#include "json/json_face.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "json/json_lines.hpp"
#include "shell/signals.hpp"
#include "shell/write_all.hpp"

namespace cli::json {
namespace {

// Like the screen's frame: a device that talks fast costs one write a frame.
constexpr int frame_ms = 33;

enum class Woken : std::uint8_t { News, Signal, OutputClosed, Timeout };

// Asleep until one of `watched` wakes it, or `timeout_ms` passes (-1: no limit). The output is
// watched for its reader going away, which a pipe tells as an error.
Woken wait(int news, int signals, int out, int timeout_ms) {
    pollfd fds[] = {{signals, POLLIN, 0}, {out, 0, 0}, {news, POLLIN, 0}};
    const nfds_t count = news < 0 ? 2 : 3;
    int ready = 0;
    while ((ready = ::poll(fds, count, timeout_ms)) < 0 && errno == EINTR) {
    }
    if (ready <= 0) return Woken::Timeout;
    if ((fds[0].revents & POLLIN) != 0) return Woken::Signal;
    if ((fds[1].revents & (POLLERR | POLLHUP)) != 0) return Woken::OutputClosed;
    return Woken::News;
}

}  // namespace

talvex::Result<int> JsonFace::run(shell::Session& session) {
    JsonLines lines(session.stamp());
    const shell::View view = [&lines](const updater::ServiceEvent& event) { lines.take(event); };
    if (auto started = session.start(); !started) return talvex::Error{started.error()};
    int ended_by = 0;
    bool out_open = true;
    for (;;) {
        Woken woken = wait(session.news().fd(), session.signals_fd(), out_, -1);
        if (woken == Woken::News) {
            session.news().take();
            session.take(view);
            out_open = shell::write_all(out_, lines.take_text());
            // The next batch waits for the next frame; a signal or a closed output does not.
            if (out_open) woken = wait(-1, session.signals_fd(), out_, frame_ms);
        }
        if (woken == Woken::Signal) ended_by = shell::take_signal(session.signals_fd()).value_or(0);
        if (woken == Woken::Signal || woken == Woken::OutputClosed || !out_open) break;
    }
    session.stop(view);
    if (out_open) shell::write_all(out_, lines.take_text());
    return ended_by;
}

}  // namespace cli::json
