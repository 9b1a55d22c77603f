// velkar_updater: the window program. Its face is the embedded page, shown by the UI engine
// library loaded at run time; the page's script starts the update engine through exec_task.

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "embedded_page.hpp"
#include "ending_signals.hpp"
#include "engine_library.hpp"
#include "faces/notices.hpp"
#include "program_version.hpp"
#include "script_bridge.hpp"
#include "socket_listing.hpp"
#include "updater/update_record.hpp"
#include "updater_options.hpp"
#include "window_host.hpp"
#include "window_session.hpp"
#include "write_signals.hpp"

namespace {

constexpr std::uint32_t kWindowFlags = SW_TITLEBAR | SW_RESIZEABLE | SW_CONTROLS | SW_MAIN;
// Large enough for a bench of 16 rows with every column whole.
constexpr int kWindowWidth = 960;
constexpr int kWindowHeight = 600;

// The window at the top left of the screen's work area, never larger than it: a small bench
// screen may have no window manager to fit the window for it.
SciterRect window_frame() {
    GdkRectangle area{0, 0, kWindowWidth, kWindowHeight};
    if (GdkDisplay* display = gdk_display_get_default()) {
        GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
        if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
        if (monitor != nullptr) gdk_monitor_get_workarea(monitor, &area);
    }
    return SciterRect{area.x, area.y, area.x + std::min(kWindowWidth, area.width),
                      area.y + std::min(kWindowHeight, area.height)};
}

// A line of the console trace, written whole at once.
void trace_line(const std::string& text) {
    const std::string line = text + '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

// The engine's surroundings as the command line sets them, and the bench's socket labels.
// Labels that cannot be read are said in the trace and on the page.
updater::Environment environment_for(const command_line::UpdaterOptions& options,
                                     faces::Notices& notices) {
    auto environment = updater::Environment::real();
    environment.firmware_folder = options.firmware_folder;
    if (auto labeller = command_line::socket_labeller()) {
        environment.socket_label = std::move(*labeller);
    } else {
        notices.set(faces::Notice::Labels, faces::labels_off(labeller.error()));
        trace_line(faces::labels_off(labeller.error()));
    }
    return environment;
}

// Records that cannot be kept, or that go elsewhere than the shared record, are said in the trace
// and on the page: at the start here, or by the session for each record lost once a write failed.
gui::KeepRecord record_sink_for(const command_line::Program& program,
                                const command_line::UpdaterOptions& options,
                                faces::Notices& notices) {
    auto sink =
        updater::record::open_sink(options.log_file, program.name, command_line::program_version);
    if (!sink) {
        notices.set(faces::Notice::Records, updater::record::records_off(sink.error()));
        trace_line(updater::record::records_off(sink.error()));
        return nullptr;
    }
    if (auto elsewhere = (*sink)->elsewhere()) {
        notices.set(faces::Notice::Records, *elsewhere);
        trace_line(*elsewhere);
    }
    return [sink = *sink](const updater::ServiceRecord& record) { return sink->append(record); };
}

}  // namespace

int main(int argc, char** argv) {
    command_line::ignore_write_signals();
    const auto program = command_line::updater_program(
        "velkar_updater", "The window program of the Velkar firmware updater.",
        command_line::Face::Window);
    const auto parsed = command_line::parse_updater_options(
        std::vector<std::string>(argv + 1, argv + argc), command_line::Face::Window);
    if (const auto ended = command_line::settle(program, parsed)) return *ended;
    gtk_init(nullptr, nullptr);

    auto library = gui::EngineLibrary::load();
    if (!library) {
        std::cerr << library.error();
        return 1;
    }
    const SciterApi& api = library->api();
    const SciterRect frame = window_frame();
    HWINDOW window = api.create_window(kWindowFlags, &frame, nullptr, nullptr, nullptr);
    if (window == nullptr) {
        std::cerr << "Failed to create window!\n";
        return 1;
    }

    faces::Notices notices;
    auto environment = environment_for(parsed->options, notices);
    auto keep_record = record_sink_for(program, parsed->options, notices);
    gui::WindowSession session(std::move(environment), std::move(keep_record), std::move(notices));
    // Kept to the end: a second signal while the engine stops must not cut the records short.
    std::optional<gui::EndingSignals> signals;
    {
        gui::WindowHost host(api, window);
        // Without its handler the page could never start the engine: say so rather than show a
        // window that does nothing.
        if (!gui::attach_updater_handler(api, window, session)) {
            std::cerr << "Failed to attach the updater to the window!\n";
            return 1;
        }
        api.load_html(window, gui::kEmbeddedPage,
                      static_cast<std::uint32_t>(gui::kEmbeddedPageSize), nullptr);
        GtkWindow* toplevel = GTK_WINDOW(gtk_widget_get_toplevel(static_cast<GtkWidget*>(window)));
        // A kiosk (a compositor such as cage) shows nothing else; so does a bench's own screen.
        if (parsed->options.fullscreen) gtk_window_fullscreen(toplevel);
        gtk_window_present(toplevel);
        signals.emplace(toplevel);
        gtk_main();
    }
    // The window is closed (by its close button or a signal): the engine stops, every cut device
    // gets its record line.
    session.stop();
    std::fflush(nullptr);
    // Our own threads are joined and every record is written. Returning from main works as well,
    // but the libraries' exit handlers and static destructors (WebKit's, and those of the LLVM
    // behind a software-rendered GL) doubled the exit's time, to over 100 ms with 16 devices.
    // A signal that ended the program is told the usual way: 128 + its number.
    std::_Exit(signals->received() == 0 ? 0 : 128 + signals->received());
}
