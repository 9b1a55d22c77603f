#pragma once
// The command line of the two updaters, the terminal and the window program alike.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.hpp"

namespace command_line {

// Which updater reads the command line: the window program alone takes --fullscreen, the
// terminal program alone --list-sockets.
enum class Face : std::uint8_t { Terminal, Window };

struct UpdaterOptions {
    std::optional<std::string> firmware_folder;  // --firmware DIR
    std::optional<std::string> log_file;         // --log FILE
    std::optional<std::string> metrics_file;     // --metrics FILE
    bool fullscreen = false;                     // --fullscreen (window program)
    bool list_sockets = false;                   // --list-sockets: print them and end (terminal)
    bool json = false;  // --json: JSON lines on standard output, no screen (terminal)
};

// `summary`: one line saying what the program is, for its --help text.
Program updater_program(std::string_view name, std::string_view summary, Face face);

talvex::Result<Parsed<UpdaterOptions>> parse_updater_options(const std::vector<std::string>& args,
                                                             Face face);

}  // namespace command_line
