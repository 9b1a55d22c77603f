// velkar_updater: the window program. Its face is the embedded page, shown by the UI engine
// library loaded at run time; the page's script starts the update engine through exec_task.

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "shell/face.hpp"
#include "updater_options.hpp"
#include "window_face.hpp"
#include "write_signals.hpp"

int main(int argc, char** argv) {
    command_line::ignore_write_signals();
    const auto program = command_line::updater_program(
        "velkar_updater", "The window program of the Velkar firmware updater.",
        command_line::Face::Window);
    const auto parsed = command_line::parse_updater_options(
        std::vector<std::string>(argv + 1, argv + argc), command_line::Face::Window);
    if (const auto ended = command_line::settle(program, parsed)) return *ended;
    gui::WindowFace window(parsed->options.fullscreen);
    const auto outcome =
        shell::run(program.name, parsed->options, {SIGTERM, SIGINT, SIGHUP}, window);
    if (!outcome) {
        std::cerr << outcome.error();
        return 1;
    }
    std::fflush(nullptr);
    // Our own threads are joined and every record is written. Returning from main works as well,
    // but the libraries' exit handlers and static destructors (WebKit's, and those of the LLVM
    // behind a software-rendered GL) doubled the exit's time, to over 100 ms with 16 devices.
    // A signal that ended the program is told the usual way: 128 + its number.
    std::_Exit(*outcome == 0 ? 0 : 128 + *outcome);
}
