// velkar_updater_cli: the full-screen terminal face of the update engine, or with --json its
// machine interface.

#include <signal.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "json/json_face.hpp"
#include "shell/face.hpp"
#include "socket_listing.hpp"
#include "terminal_face.hpp"
#include "updater_options.hpp"
#include "write_signals.hpp"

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
    // In raw mode no key makes a signal: each of these comes from outside and ends the program.
    const std::vector<int> ending_signals{SIGTERM, SIGINT, SIGHUP, SIGQUIT};
    cli::TerminalFace screen;
    cli::json::JsonFace lines(STDOUT_FILENO);
    shell::Face& face = parsed->options.json ? static_cast<shell::Face&>(lines) : screen;
    const auto outcome = shell::run(program.name, parsed->options, ending_signals, face);
    if (!outcome) {
        std::fprintf(stderr, "Error: %s\n", outcome.error().c_str());
        return EXIT_FAILURE;
    }
    // A signal that ended the program is told the usual way: 128 + its number.
    return *outcome == 0 ? EXIT_SUCCESS : 128 + *outcome;
}
