#include "terminal_face.hpp"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <functional>
#include <system_error>
#include <thread>

#include "event_loop.hpp"
#include "input/input_thread.hpp"
#include "presenter/terminal_presenter.hpp"
#include "terminal/curses_screen.hpp"
#include "terminal/fatal_errors.hpp"
#include "terminal/raw_mode.hpp"
#include "terminal/screen_modes.hpp"

namespace cli {
namespace {

namespace channel = shell::channel;

// The input thread, told to stop and joined when its owner goes, whatever way the owner leaves.
class InputThread {
public:
    static talvex::Result<InputThread> start(int signals, channel::Sender<input::Event> events,
                                             std::shared_ptr<channel::Wakeup> wakeup) {
        auto stop = channel::Wakeup::create();
        if (!stop) return talvex::Error{stop.error()};
        try {
            std::thread thread([events = std::move(events), signals, wakeup,
                                stop = *stop]() mutable {
                pthread_setname_np(pthread_self(), "input");
                const talvex::clock::Source clock = talvex::clock::steady_now;
                input::run_input_loop({STDIN_FILENO, signals, stop->fd()}, clock, events, *wakeup);
            });
            return InputThread(std::move(thread), std::move(*stop));
        } catch (const std::system_error& failure) {
            return talvex::Error{std::string("starting the input thread: ") + failure.what()};
        }
    }
    InputThread(InputThread&&) noexcept = default;
    InputThread& operator=(InputThread&&) = delete;
    ~InputThread() { join(); }

    void join() {
        if (!thread_.joinable()) return;
        stop_->notify();
        thread_.join();
    }

private:
    InputThread(std::thread thread, std::shared_ptr<channel::Wakeup> stop)
        : thread_(std::move(thread)), stop_(std::move(stop)) {}

    std::thread thread_;
    std::shared_ptr<channel::Wakeup> stop_;
};

// Runs the screen, the input thread and the event loop. When it returns the session is stopped
// and every event the engine queued has reached the screen and the record.
talvex::Result<int> run_on_screen(shell::Session& session) {
    auto drawing = terminal::CursesScreen::create();
    if (!drawing) return talvex::Error{drawing.error()};
    auto& screen = *drawing;
    auto created = channel::Wakeup::create();
    if (!created) return talvex::Error{created.error()};
    auto input_wakeup = std::move(*created);

    presenter::TerminalPresenter presenter("Press any key to exit.");
    const shell::View view = [&presenter](const updater::ServiceEvent& event) {
        presenter.take(event);
    };
    auto [input_sender, input_receiver] = channel::make<input::Event>(input_wakeup);
    auto input = InputThread::start(session.signals_fd(), std::move(input_sender), input_wakeup);
    if (!input) return talvex::Error{input.error()};
    if (auto started = session.start(); !started) return talvex::Error{started.error()};

    EventLoopParts parts{
        .take_news = [&session, &view] { session.take(view); },
        .input = input_receiver,
        .news_wakeup = session.news(),
        .input_wakeup = *input_wakeup,
        .draw =
            [&screen](const presenter::TerminalView& shown) {
                return screen.draw(presenter::lay_out(screen.terminal_size(), shown));
            },
    };
    auto ended = run_event_loop(presenter, parts);
    // Each cut service ends with its own Ended, so every device gets its whole record line.
    session.stop(view);
    input->join();
    return ended;
}

}  // namespace

std::vector<int> TerminalFace::own_signals() const { return {SIGWINCH}; }

talvex::Result<int> TerminalFace::run(shell::Session& session) {
    terminal::give_back_on_fatal_errors(STDIN_FILENO, STDOUT_FILENO);
    auto raw = terminal::enable_raw_mode(STDIN_FILENO);
    if (!raw) return talvex::Error{raw.error()};
    auto modes = terminal::enter_screen_modes(STDOUT_FILENO);
    if (!modes) return talvex::Error{modes.error()};
    auto ended = run_on_screen(session);
    if (!ended) return ended;
    // Give the terminal back in order; after a failing step the owners still undo the rest.
    if (auto left = modes->undo(); !left) return talvex::Error{left.error()};
    if (auto left = raw->undo(); !left) return talvex::Error{left.error()};
    return ended;
}

}  // namespace cli
