#pragma once
// The command line of the two updaters, the terminal and the window program alike.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.hpp"

namespace command_line {

struct UpdaterOptions {
    std::optional<std::string> firmware_folder;  // --firmware DIR
    std::optional<std::string> log_file;         // --log FILE
    bool list_sockets = false;                   // --list-sockets: print them and end
};

// `summary`: one line saying what the program is, for its --help text.
Program updater_program(std::string_view name, std::string_view summary);

talvex::Result<Parsed<UpdaterOptions>> parse_updater_options(const std::vector<std::string>& args);

}  // namespace command_line
