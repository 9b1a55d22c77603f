/*
 * Turns terminal bytes and signals into events for the main loop. Each pass of `InputLoop` sleeps
 * in `poll`, then deals in turn with the stop, the terminal, the signals and an escape sequence
 * that has waited too long. Bytes that do not yet make a whole key stay in `pending_` between
 * passes, and `pending_since_` times their wait. A step that returns false ends the loop, and with
 * it `run_input_loop`.
 */
#include "input/input_thread.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "error.hpp"
#include "input/input_decoder.hpp"

namespace cli::input {
namespace {

// How long the rest of an escape sequence may lag behind its start before the bytes so far count
// as a key (a lone Esc).
constexpr std::int64_t sequence_wait_ms = 30;

enum class ReadOutcome { Read, Nothing, Failed };

class InputLoop {
public:
    InputLoop(InputSources sources, const talvex::clock::Source& clock,
              shell::channel::Sender<Event>& events, updater::channel::Wakeup& wakeup)
        : sources_(sources), clock_(clock), events_(events), wakeup_(wakeup) {}

    void run() {
        while (pass()) {
        }
    }

private:
    std::int64_t now_ms() const { return talvex::clock::whole_millis(clock_()); }

    // Asleep until input, a signal or the stop; only an escape sequence begun waits for its end.
    int timeout_ms() const {
        if (pending_.empty()) return -1;
        // A sequence begun 18 ms ago leaves 30 - 18 = 12 ms. One overdue gives 0, because a
        // negative value would make `poll` wait without limit.
        return static_cast<int>(
            std::max<std::int64_t>(sequence_wait_ms - (now_ms() - pending_since_), 0));
    }

    bool fail(const talvex::Error& error) {
        events_.send(InputFailure{error.text});
        return false;
    }

    // False once the loop must stop.
    bool pass() {
        // `poll` skips a negative descriptor and leaves its `revents` at 0, so a `stop` of -1
        // never ends the loop.
        pollfd fds[] = {{sources_.terminal, POLLIN, 0},
                        {sources_.signals, POLLIN, 0},
                        {sources_.stop, POLLIN, 0}};
        const int ready = ::poll(fds, 3, timeout_ms());
        if (ready < 0 && errno != EINTR) return fail(system_error("waiting for terminal input"));
        // The stop comes first: input that arrives together with it is left unread.
        if (ready > 0 && fds[2].revents != 0) return false;
        if (ready > 0 && fds[0].revents != 0 && !read_keys()) return false;
        if (ready > 0 && (fds[1].revents & POLLIN) != 0 && !take_signals()) return false;
        // Reached after a timeout or an interrupted `poll` too, when nothing was read; this is how
        // a lone Esc gets sent.
        if (!pending_.empty() && now_ms() - pending_since_ >= sequence_wait_ms) {
            if (!events_.send(KeyPress{std::exchange(pending_, {})})) return false;
        }
        return true;
    }

    bool read_keys() {
        char buffer[256];
        const ssize_t count = ::read(sources_.terminal, buffer, sizeof buffer);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) return true;
        if (count < 0) return fail(system_error("reading terminal input"));
        if (count == 0) return fail(talvex::Error{"reading terminal input: the terminal is gone"});
        // Bytes that join a sequence already begun do not restart its clock, so the wait counts
        // from its start.
        if (pending_.empty()) pending_since_ = now_ms();
        pending_.append(buffer, static_cast<std::size_t>(count));
        const Decoded decoded = decode_input(pending_);
        for (const auto& key : decoded.keys) {
            if (!events_.send(KeyPress{key})) return false;
        }
        // Whatever is left now opens a new sequence, which gets its own full wait.
        if (decoded.consumed > 0) pending_since_ = now_ms();
        pending_.erase(0, decoded.consumed);
        return true;
    }

    // On a resize the main loop reads the new size itself; it only needs waking.
    bool take_signals() {
        signalfd_siginfo info;
        // Empties the signalfd, so signals that wait together take one pass. The descriptor must
        // be non-blocking, or the last read would hang the thread.
        while (::read(sources_.signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
            const int number = static_cast<int>(info.ssi_signo);
            if (number != SIGWINCH && !events_.send(ExitSignal{number})) return false;
        }
        wakeup_.notify();
        return true;
    }

    InputSources sources_;
    const talvex::clock::Source& clock_;
    shell::channel::Sender<Event>& events_;
    updater::channel::Wakeup& wakeup_;
    std::string pending_;
    std::int64_t pending_since_ = 0;
};

}  // namespace

void run_input_loop(InputSources sources, const talvex::clock::Source& clock,
                    shell::channel::Sender<Event>& events, updater::channel::Wakeup& wakeup) {
    InputLoop(sources, clock, events, wakeup).run();
}

}  // namespace cli::input
