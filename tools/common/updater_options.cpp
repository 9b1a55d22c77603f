/*
 * Turns the updaters' arguments into UpdaterOptions and supplies their help text. A grammar ties
 * each option name to a small function that writes one field, and the shared parse() applies it to
 * the arguments. Option names stand both in the usage text and in the grammar, so a change to one
 * needs the other.
 */
#include "updater_options.hpp"

namespace command_line {
namespace {

// An empty value is refused and leaves the field as it was, so a field set here holds at least one
// character.
bool set_text(std::optional<std::string>& field, std::string_view value) {
    if (value.empty()) return false;
    field = std::string(value);
    return true;
}

}  // namespace

Program updater_program(std::string_view name, std::string_view summary) {
    const std::string program(name);
    // The seven spaces before the second form match the width of "Usage: ", which lines up the two
    // program names.
    return Program{
        .name = program,
        .usage = "Usage: " + program + " [--firmware DIR] [--log FILE]\n       " + program +
                 " --list-sockets\n\n" + std::string(summary) +
                 "\n"
                 "Serves each device plugged in by USB: reads its model and version, and sends it\n"
                 "the firmware image of its model when it is ready for an update.\n"
                 "\n"
                 "  --firmware DIR  take the images from DIR instead of the folder \"firmware\"\n"
                 "                  beside the program\n"
                 "  --log FILE      append the update record, one JSON line per served device,\n"
                 "                  to FILE (default: /var/log/velkar-updater/updates.jsonl when\n"
                 "                  writable, else $XDG_STATE_HOME/velkar-updater/updates.jsonl)\n"
                 "  --list-sockets  print the hub socket of each serial device plugged now, with\n"
                 "                  its label from /etc/velkar-updater/sockets, then end\n"
                 "  -h, --help      show this text\n"
                 "  --version       show the program's version\n",
    };
}

talvex::Result<Parsed<UpdaterOptions>> parse_updater_options(const std::vector<std::string>& args) {
    // Built on the first call and reused afterwards; the functions capture nothing and write only
    // to the options passed in, so no call's values linger here.
    static const Grammar<UpdaterOptions> grammar{
        .values =
            {
                {"--firmware", [](UpdaterOptions& o,
                                  std::string_view v) { return set_text(o.firmware_folder, v); }},
                {"--log",
                 [](UpdaterOptions& o, std::string_view v) { return set_text(o.log_file, v); }},
            },
        .flags = {{"--list-sockets", [](UpdaterOptions& o) { o.list_sockets = true; }}},
        .operand = nullptr,
    };
    return parse(grammar, args);
}

}  // namespace command_line
