// velkar_updater_cli: the full-screen terminal face of the update engine.

#include <pthread.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "curses_screen.hpp"
#include "input_thread.hpp"
#include "main_loop.hpp"
#include "raw_mode.hpp"
#include "resize_signals.hpp"
#include "screen_modes.hpp"
#include "updater/updater.hpp"

namespace {

using cli::Error;
namespace channel = updater::channel;

template <class Work>
std::optional<Error> start_detached(const char* name, Work work) {
    try {
        std::thread(std::move(work)).detach();
    } catch (const std::system_error& failure) {
        return Error{std::string("starting the ") + name + " thread: " + failure.what()};
    }
    return std::nullopt;
}

// Runs the screen, the two threads and the main loop; the screen is released on return.
std::optional<Error> run_on_screen(cli::UniqueFd resize) {
    auto drawing = cli::terminal::CursesScreen::create();
    if (auto* error = std::get_if<Error>(&drawing)) return *error;
    auto& screen = std::get<cli::terminal::CursesScreen>(drawing);

    // Without its wake-up the main loop could not sleep; the terminal is given back on return.
    auto created = channel::Wakeup::create();
    if (!created) return Error{created.error()};
    auto wakeup = std::move(*created);
    auto [input_sender, input_receiver] = channel::make<cli::input::Event>(wakeup);
    auto input = [events = std::move(input_sender), resize = std::move(resize), wakeup]() mutable {
        pthread_setname_np(pthread_self(), "input");
        const talvex::clock::Source clock = talvex::clock::steady_now;
        cli::input::run_input_loop({STDIN_FILENO, resize.get()}, clock, events, *wakeup);
    };
    if (auto error = start_detached("input", std::move(input))) return error;

    auto [model_sender, model] = channel::make<std::string>(wakeup);
    auto [version_sender, version] = channel::make<std::string>(wakeup);
    auto [progress_sender, progress] = channel::make<std::string>(wakeup);
    auto [status_sender, status] = channel::make<std::string>(wakeup);
    auto engine_work = [model = std::move(model_sender), version = std::move(version_sender),
                        progress = std::move(progress_sender),
                        status = std::move(status_sender)]() mutable {
        pthread_setname_np(pthread_self(), "engine");
        auto engine = updater::Updater::terminal();
        for (;;) engine.run(model, version, progress, status);
    };
    if (auto error = start_detached("engine", std::move(engine_work))) return error;

    cli::EngineReceivers engine{std::move(model), std::move(version), std::move(progress),
                                std::move(status)};
    const cli::DrawScreen draw = [&screen](const cli::screen::ScreenTexts& texts) {
        return screen.draw(cli::screen::lay_out_screen(screen.terminal_size(), texts));
    };
    return run_main_loop(draw, input_receiver, engine, *wakeup, cli::screen::initial_texts());
}

std::optional<Error> run_program() {
    auto raw = cli::terminal::enable_raw_mode(STDIN_FILENO);
    if (auto* error = std::get_if<Error>(&raw)) return *error;
    auto modes = cli::terminal::enter_screen_modes(STDOUT_FILENO);
    if (auto* error = std::get_if<Error>(&modes)) return *error;
    auto resize = cli::terminal::open_resize_signals();
    if (auto* error = std::get_if<Error>(&resize)) return *error;
    if (auto error = run_on_screen(std::move(std::get<cli::UniqueFd>(resize)))) return error;
    // Give the terminal back in order; after a failing step the owners still undo the rest.
    if (auto error = std::get<cli::terminal::UndoGuard>(modes).undo()) return error;
    return std::get<cli::terminal::UndoGuard>(raw).undo();
}

}  // namespace

int main() {
    // Wide characters need the user's character set; numbers stay in the "C" locale.
    std::setlocale(LC_CTYPE, "");
    const std::optional<Error> error = run_program();
    if (error) std::fprintf(stderr, "Error: %s\n", error->diagnostic.c_str());
    // The input and engine threads are never joined: they end with the process, right here,
    // without running destructors of statics they might still use.
    std::fflush(stdout);
    std::_Exit(error ? EXIT_FAILURE : EXIT_SUCCESS);
}
