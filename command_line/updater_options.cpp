/*
 * Gives the two updaters their help text and reads their arguments. updater_program and
 * parse_updater_options each choose by Face on their own: the usage text is not made from the
 * grammar, so an option added or renamed in one has to be changed in the other by hand. While
 * parse reads the line, the grammar's small setters fill UpdaterOptions.
 */
#include "updater_options.hpp"

namespace command_line {
namespace {

// False makes parse report a bad value: "--log=" attaches an empty value and gives "bad value for
// --log: ". The field is then left as it was.
bool set_text(std::optional<std::string>& field, std::string_view value) {
    if (value.empty()) return false;
    field = std::string(value);
    return true;
}

}  // namespace

// The first line of the usage has to stand by itself, since usage_error prints the text only up to
// the first newline. For the terminal, the --list-sockets form is on the second line, so a usage
// error does not show it.
Program updater_program(std::string_view name, std::string_view summary, Face face) {
    const std::string program(name);
    const bool window = face == Face::Window;
    return Program{
        .name = program,
        .usage =
            "Usage: " + program + " [--firmware DIR] [--log FILE] [--metrics FILE]" +
            (window ? " [--fullscreen]" : " [--json]\n       " + program + " --list-sockets") +
            "\n\n" + std::string(summary) +
            "\n"
            "Serves each device plugged in by USB: reads its model and version, and sends it\n"
            "the firmware image of its model when it is ready for an update.\n"
            "\n"
            "  --firmware DIR  take the images from DIR instead of the folder \"firmware\"\n"
            "                  beside the program\n"
            "  --log FILE      append the update record, one JSON line per served device,\n"
            "                  to FILE (default: /var/log/velkar-updater/updates.jsonl when\n"
            "                  writable, else $XDG_STATE_HOME/velkar-updater/updates.jsonl)\n"
            "  --metrics FILE  keep the bench's figures for Prometheus in FILE (default:\n"
            "                  /var/lib/prometheus/node-exporter/velkar_updater.prom when\n"
            "                  that folder is writable, else none)\n" +
            (window ? "  --fullscreen    open the window over the whole screen\n"
                    : "  --json          no screen: each fact as one JSON object a line on\n"
                      "                  standard output, for a line's automation\n"
                      "  --list-sockets  print the hub socket of each serial device plugged now, "
                      "with\n"
                      "                  its label from /etc/velkar-updater/sockets, then end\n") +
            "  -h, --help      show this text\n"
            "  --version       show the program's version\n",
    };
}

talvex::Result<Parsed<UpdaterOptions>> parse_updater_options(const std::vector<std::string>& args,
                                                             Face face) {
    // Built once, on the first call, and shared by later ones. The null operand makes parse refuse
    // any operand as an "unexpected argument".
    static const Grammar<UpdaterOptions> common{
        .values =
            {
                {"--firmware", [](UpdaterOptions& o,
                                  std::string_view v) { return set_text(o.firmware_folder, v); }},
                {"--log",
                 [](UpdaterOptions& o, std::string_view v) { return set_text(o.log_file, v); }},
                {"--metrics",
                 [](UpdaterOptions& o, std::string_view v) { return set_text(o.metrics_file, v); }},
            },
        .flags = {},
        .operand = nullptr,
    };
    // Starts as a copy of common, which therefore has to be declared first; being static, it needs
    // no capture in the lambda.
    static const Grammar<UpdaterOptions> terminal = [] {
        auto grammar = common;
        grammar.flags.push_back(
            {"--list-sockets", [](UpdaterOptions& o) { o.list_sockets = true; }});
        grammar.flags.push_back({"--json", [](UpdaterOptions& o) { o.json = true; }});
        return grammar;
    }();
    static const Grammar<UpdaterOptions> window = [] {
        auto grammar = common;
        grammar.flags.push_back({"--fullscreen", [](UpdaterOptions& o) { o.fullscreen = true; }});
        return grammar;
    }();
    // An option of the other face is in neither list here, so "--json" given to the window program
    // ends as "unknown option --json".
    return parse(face == Face::Window ? window : terminal, args);
}

}  // namespace command_line
