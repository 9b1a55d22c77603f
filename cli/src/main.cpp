// velkar_updater_cli: the full-screen terminal face of the update engine.

#include <pthread.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "event_loop.hpp"
#include "faces/notices.hpp"
#include "input/input_thread.hpp"
#include "presenter/terminal_presenter.hpp"
#include "program_version.hpp"
#include "socket_listing.hpp"
#include "terminal/curses_screen.hpp"
#include "terminal/fatal_errors.hpp"
#include "terminal/program_signals.hpp"
#include "terminal/raw_mode.hpp"
#include "terminal/screen_modes.hpp"
#include "updater/event_queue.hpp"
#include "updater/recorder.hpp"
#include "updater/update_record.hpp"
#include "updater/updater.hpp"
#include "updater_options.hpp"
#include "write_signals.hpp"

namespace {

namespace channel = updater::channel;

// A thread that is told to stop and joined when its owner goes, whatever way the owner leaves.
class JoinedThread {
public:
    template <class Work>
    static talvex::Result<JoinedThread> start(const char* name, std::function<void()> stop,
                                              Work work) {
        try {
            return JoinedThread(std::thread(std::move(work)), std::move(stop));
        } catch (const std::system_error& failure) {
            return talvex::Error{std::string("starting the ") + name +
                                 " thread: " + failure.what()};
        }
    }
    JoinedThread(JoinedThread&&) noexcept = default;
    JoinedThread& operator=(JoinedThread&&) = delete;
    ~JoinedThread() { join(); }

    void join() {
        if (!thread_.joinable()) return;
        stop_();
        thread_.join();
    }

private:
    JoinedThread(std::thread thread, std::function<void()> stop)
        : thread_(std::move(thread)), stop_(std::move(stop)) {}

    std::thread thread_;
    std::function<void()> stop_;
};

struct Program {
    updater::Environment environment;
    std::shared_ptr<updater::record::RecordSink> sink;  // null: no record
    faces::Notices notices;                             // what is off from the start
};

// Runs the screen, the input and engine threads and the event loop. Every thread is joined
// before this returns, and every event the engine queued has reached the record.
talvex::Result<int> run_on_screen(talvex::UniqueFd signals, Program program) {
    auto drawing = cli::terminal::CursesScreen::create();
    if (!drawing) return talvex::Error{drawing.error()};
    auto& screen = *drawing;

    auto created = channel::Wakeup::create();
    if (!created) return talvex::Error{created.error()};
    auto news_wakeup = std::move(*created);
    auto created_input = channel::Wakeup::create();
    if (!created_input) return talvex::Error{created_input.error()};
    auto input_wakeup = std::move(*created_input);
    auto stop_input = channel::Wakeup::create();
    if (!stop_input) return talvex::Error{stop_input.error()};
    updater::EventQueue queue(news_wakeup);
    updater::Updater engine(std::move(program.environment));
    cli::presenter::TerminalPresenter presenter("Press any key to exit.", program.notices);
    // A line that cannot be written turns records off; every screen says so from then on.
    updater::record::Recorder recorder(
        program.sink ? [&presenter, sink = program.sink](const updater::ServiceRecord& record) {
            if (auto kept = sink->append(record); !kept) {
                presenter.notice(faces::Notice::Records, kept.error());
            }
        }
                     : std::function<void(const updater::ServiceRecord&)>());

    auto [input_sender, input_receiver] = channel::make<cli::input::Event>(input_wakeup);
    auto input = JoinedThread::start(
        "input", [stop = *stop_input] { stop->notify(); },
        [events = std::move(input_sender), signals = std::move(signals), input_wakeup,
         stop = *stop_input]() mutable {
            pthread_setname_np(pthread_self(), "input");
            const talvex::clock::Source clock = talvex::clock::steady_now;
            cli::input::run_input_loop({STDIN_FILENO, signals.get(), stop->fd()}, clock, events,
                                       *input_wakeup);
        });
    if (!input) return talvex::Error{input.error()};
    auto engine_thread = JoinedThread::start(
        "engine", [&engine] { engine.stop(); },
        [&engine, &queue] {
            pthread_setname_np(pthread_self(), "engine");
            engine.start(queue);
            engine.run(queue);
        });
    if (!engine_thread) return talvex::Error{engine_thread.error()};

    cli::EventLoopParts parts{
        .engine = queue,
        .input = input_receiver,
        .news_wakeup = *news_wakeup,
        .input_wakeup = *input_wakeup,
        .draw =
            [&screen](const cli::presenter::TerminalView& view) {
                return screen.draw(cli::presenter::lay_out(screen.terminal_size(), view));
            },
        .record = [&recorder](const updater::ServiceEvent& event) { recorder.take(event); },
    };
    auto ended = run_event_loop(presenter, parts);
    // Each cut service ends with its own Ended, so every device gets its whole record line.
    engine_thread->join();
    input->join();
    cli::drain(queue, presenter, parts.record);
    return ended;
}

talvex::Result<int> run_program(const command_line::Program& command,
                                const command_line::UpdaterOptions& options) {
    Program program{updater::Environment::real(), nullptr, {}};
    program.environment.firmware_folder = options.firmware_folder;
    if (auto sink = updater::record::open_sink(options.log_file, command.name,
                                               command_line::program_version)) {
        program.sink = std::move(*sink);
        // Not the shared record: the technician is told where the lines go and why.
        if (auto elsewhere = program.sink->elsewhere()) {
            program.notices.set(faces::Notice::Records, std::move(*elsewhere));
        }
    } else {
        program.notices.set(faces::Notice::Records, updater::record::records_off(sink.error()));
    }
    if (auto labeller = command_line::socket_labeller()) {
        program.environment.socket_label = std::move(*labeller);
    } else {
        program.notices.set(faces::Notice::Labels, faces::labels_off(labeller.error()));
    }
    auto signals = cli::terminal::open_program_signals();
    if (!signals) return talvex::Error{signals.error()};
    cli::terminal::give_back_on_fatal_errors(STDIN_FILENO, STDOUT_FILENO);
    auto raw = cli::terminal::enable_raw_mode(STDIN_FILENO);
    if (!raw) return talvex::Error{raw.error()};
    auto modes = cli::terminal::enter_screen_modes(STDOUT_FILENO);
    if (!modes) return talvex::Error{modes.error()};
    auto ended = run_on_screen(std::move(*signals), std::move(program));
    if (!ended) return ended;
    // Give the terminal back in order; after a failing step the owners still undo the rest.
    if (auto left = modes->undo(); !left) return talvex::Error{left.error()};
    if (auto left = raw->undo(); !left) return talvex::Error{left.error()};
    return ended;
}

}  // namespace

int main(int argc, char** argv) {
    command_line::ignore_write_signals();
    const auto program = command_line::updater_program(
        "velkar_updater_cli", "The full-screen terminal program of the Velkar firmware updater.",
        command_line::Face::Terminal);
    const auto parsed = command_line::parse_updater_options(
        std::vector<std::string>(argv + 1, argv + argc), command_line::Face::Terminal);
    if (const auto ended = command_line::settle(program, parsed)) return *ended;
    if (parsed->options.list_sockets) return command_line::list_sockets();
    // Wide characters need the user's character set; numbers stay in the "C" locale.
    std::setlocale(LC_CTYPE, "");
    const auto outcome = run_program(program, parsed->options);
    if (!outcome) {
        std::fprintf(stderr, "Error: %s\n", outcome.error().c_str());
        return EXIT_FAILURE;
    }
    // A signal that ended the program is told the usual way: 128 + its number.
    return *outcome == 0 ? EXIT_SUCCESS : 128 + *outcome;
}
