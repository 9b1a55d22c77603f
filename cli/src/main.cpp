// velkar_updater_cli: the full-screen terminal face of the update engine.

#include <pthread.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "input/input_thread.hpp"
#include "main_loop.hpp"
#include "program_version.hpp"
#include "socket_listing.hpp"
#include "terminal/curses_screen.hpp"
#include "terminal/exit_signals.hpp"
#include "terminal/raw_mode.hpp"
#include "terminal/resize_signals.hpp"
#include "terminal/screen_modes.hpp"
#include "updater/firmware_folder.hpp"
#include "updater/update_record.hpp"
#include "updater/updater.hpp"
#include "updater_options.hpp"

namespace {

namespace channel = updater::channel;

template <class Work>
talvex::Result<void> start_detached(const char* name, Work work) {
    try {
        std::thread(std::move(work)).detach();
    } catch (const std::system_error& failure) {
        return talvex::Error{std::string("starting the ") + name + " thread: " + failure.what()};
    }
    return {};
}

// Runs the screen, the two threads and the main loop; the screen is released on return.
talvex::Result<void> run_on_screen(talvex::UniqueFd resize, updater::Environment environment,
                                   const cli::screen::ScreenTexts& first_texts) {
    auto drawing = cli::terminal::CursesScreen::create();
    if (!drawing) return talvex::Error{drawing.error()};
    auto& screen = *drawing;

    // Without its wake-up the main loop could not sleep; the terminal is given back on return.
    auto created = channel::Wakeup::create();
    if (!created) return talvex::Error{created.error()};
    auto wakeup = std::move(*created);
    auto [input_sender, input_receiver] = channel::make<cli::input::Event>(wakeup);
    auto input = [events = std::move(input_sender), resize = std::move(resize), wakeup]() mutable {
        pthread_setname_np(pthread_self(), "input");
        const talvex::clock::Source clock = talvex::clock::steady_now;
        cli::input::run_input_loop({STDIN_FILENO, resize.get()}, clock, events, *wakeup);
    };
    if (auto started = start_detached("input", std::move(input)); !started) return started;

    auto [model_sender, model] = channel::make<std::string>(wakeup);
    auto [version_sender, version] = channel::make<std::string>(wakeup);
    auto [progress_sender, progress] = channel::make<std::string>(wakeup);
    auto [status_sender, status] = channel::make<std::string>(wakeup);
    auto [devices_sender, devices] = channel::make<updater::PortReport>(wakeup);
    const std::string folder = updater::firmware_folder(environment).value_or("");
    auto engine_work = [model = std::move(model_sender), version = std::move(version_sender),
                        progress = std::move(progress_sender), status = std::move(status_sender),
                        environment = std::move(environment),
                        devices = std::move(devices_sender)]() mutable {
        pthread_setname_np(pthread_self(), "engine");
        auto engine = updater::Updater::terminal(std::move(environment));
        for (;;) engine.run(model, version, progress, status, &devices);
    };
    if (auto started = start_detached("engine", std::move(engine_work)); !started) return started;

    cli::EngineReceivers engine{std::move(model), std::move(version), std::move(progress),
                                std::move(status)};
    const cli::DrawScreen draw = [&screen](const cli::screen::ScreenState& state) {
        return screen.draw(cli::screen::lay_out(screen.terminal_size(), state));
    };
    const cli::LoopExtras extras{.devices = &devices, .firmware_folder = folder};
    return run_main_loop(draw, input_receiver, engine, *wakeup, first_texts, extras);
}

talvex::Result<void> run_program(const command_line::Program& program,
                                 const command_line::UpdaterOptions& options) {
    auto environment = updater::Environment::real();
    environment.firmware_folder = options.firmware_folder;
    auto first_texts = cli::screen::initial_texts();
    if (auto sink = updater::record::open_sink(options.log_file, program.name,
                                               command_line::program_version)) {
        // A record that cannot be written turns records off; the update it tells of has ended.
        environment.record = [sink = *sink](const updater::ServiceRecord& record) {
            (void)sink->append(record);
        };
    } else {
        first_texts.status = updater::record::records_off(sink.error());
    }
    cli::terminal::give_back_on_exit_signals(STDIN_FILENO, STDOUT_FILENO);
    auto raw = cli::terminal::enable_raw_mode(STDIN_FILENO);
    if (!raw) return talvex::Error{raw.error()};
    auto modes = cli::terminal::enter_screen_modes(STDOUT_FILENO);
    if (!modes) return talvex::Error{modes.error()};
    auto resize = cli::terminal::open_resize_signals();
    if (!resize) return talvex::Error{resize.error()};
    if (auto ran = run_on_screen(std::move(*resize), std::move(environment), first_texts); !ran) {
        return ran;
    }
    // Give the terminal back in order; after a failing step the owners still undo the rest.
    if (auto left = modes->undo(); !left) return left;
    return raw->undo();
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);  // a reader gone away is a write error where it happens
    const auto program = command_line::updater_program(
        "velkar_updater_cli", "The full-screen terminal program of the Velkar firmware updater.",
        command_line::Face::Terminal);
    const auto parsed = command_line::parse_updater_options(
        std::vector<std::string>(argv + 1, argv + argc), command_line::Face::Terminal);
    if (const auto ended = command_line::settle(program, parsed)) return *ended;
    if (parsed->options.list_sockets) return command_line::list_sockets();
    // Wide characters need the user's character set; numbers stay in the "C" locale.
    std::setlocale(LC_CTYPE, "");
    const talvex::Result<void> outcome = run_program(program, parsed->options);
    if (!outcome) std::fprintf(stderr, "Error: %s\n", outcome.error().c_str());
    // The input and engine threads are never joined: they end with the process, right here,
    // without running destructors of statics they might still use.
    std::fflush(stdout);
    std::_Exit(outcome ? EXIT_SUCCESS : EXIT_FAILURE);
}
