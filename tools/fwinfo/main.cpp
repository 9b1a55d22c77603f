// velkar_fwinfo: shows which device each firmware image is for, which image of each model the
// updater sends, and which files the updater would skip.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "command_line.hpp"
#include "folder_choice.hpp"
#include "inspect.hpp"
#include "talvex/text_escape.hpp"

namespace {

const command_line::Program program{
    .name = "velkar_fwinfo",
    .usage =
        "Usage: velkar_fwinfo [--folder DIR | FILE...]\n"
        "\n"
        "Without FILE, tells what the updater makes of its firmware folder: for each model the\n"
        "image it sends and those it passes over and why (the highest version wins, equal\n"
        "versions by the file name sorting first), then the files it leaves out and why.\n"
        "The folder is the updater's, beside the updater installed with this program, or DIR.\n"
        "\n"
        "For each FILE prints its header, its size and block count, and the model it is for.\n"
        "\n"
        "A file that the updater cannot use gets a one-line reason; the exit status is then 1.\n"
        "A FILE that begins with \"-\" is given after \"--\" or as ./-FILE.\n"
        "\n"
        "  --folder DIR  report on the folder DIR\n"
        "  -h, --help    show this text\n"
        "  --version     show the program's version\n",
};

// The two fields exclude each other, as parse_request enforces. With both unset, the run reports
// on the folder that updaters_folder finds.
struct Request {
    std::optional<std::string> folder;
    std::vector<std::string> paths;
};

talvex::Result<command_line::Parsed<Request>> parse_request(const std::vector<std::string>& args) {
    static const command_line::Grammar<Request> grammar{
        .values = {{"--folder",
                    [](Request& request, std::string_view folder) {
                        request.folder = std::string(folder);
                        // An empty DIR, as in --folder "", makes the handler return false.
                        return !folder.empty();
                    }}},
        .flags = {},
        .operand = [](Request& request, std::string_view path) -> talvex::Result<void> {
            // Paths are taken as typed; whether a file exists comes out later, as a refusal from
            // inspect.
            request.paths.emplace_back(path);
            return {};
        },
    };
    auto parsed = command_line::parse(grammar, args);
    // Tested after parsing, since the option and the files may come in either order.
    if (parsed && parsed->options.folder && !parsed->options.paths.empty()) {
        return talvex::Error{"--folder and files cannot be given together"};
    }
    return parsed;
}

// The folder an updater beside this program reads: "firmware" beside the updater's real path,
// which the link in bin leads to; else "firmware" beside this program.
std::string updaters_folder() {
    namespace fs = std::filesystem;
    std::error_code error;
    // On Linux this link names the running executable, so the answer depends neither on the
    // working directory nor on how the program was called.
    const fs::path here = fs::read_symlink("/proc/self/exe", error).parent_path();
    for (const char* updater : {"velkar_updater_cli", "velkar_updater"}) {
        // canonical follows links and fails if nothing is there, so a clear `error` means this
        // updater exists. If /usr/bin/velkar_updater_cli links to /opt/velkar/velkar_updater_cli,
        // the result is /opt/velkar/firmware. Success also clears an error left by an earlier
        // step.
        const fs::path real = fs::canonical(here / updater, error);
        if (!error) return (real.parent_path() / "firmware").string();
    }
    // Whether this folder exists is not checked here; if it does not, listing it fails and
    // report_folder says so.
    return (here / "firmware").string();
}

int report_folder(const std::string& folder) {
    const auto files = fwinfo::look_at_folder(folder);
    if (!files) {
        std::cerr << program.name << ": " << files.error() << "\n";
        return 1;
    }
    // folder_choice takes its rows by value and sorts its own copy, so *files is still whole for
    // the test below.
    std::cout << fwinfo::folder_choice(*files);
    // Images merely passed over do not count, but every refused entry does: a single subfolder
    // among good images makes the status 1.
    const bool any_refused = std::ranges::any_of(*files, [](const auto& f) { return !f.image; });
    return any_refused ? 1 : 0;
}

int inspect_files(const std::vector<std::string>& paths) {
    // Everything is looked at before the first line is printed. Refusals go to standard output
    // among the descriptions, in the order the files were given, and do not stop the rest.
    const auto results = fwinfo::inspect(paths);
    bool any_refused = false;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const auto& result = results[i];
        if (const auto* refused = std::get_if<fwinfo::Refused>(&result)) {
            std::cout << talvex::text::quoted(paths[i]) << ": refused: " << refused->reason << "\n";
            any_refused = true;
        } else {
            std::cout << talvex::text::quoted(paths[i]) << ":\n"
                      << std::get<fwinfo::Described>(result).text;
        }
    }
    return any_refused ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = parse_request(std::vector<std::string>(argv + 1, argv + argc));
    // The lines below read `parsed` unchecked, so they rely on settle having ended the run when
    // parsing failed.
    if (const auto ended = command_line::settle(program, parsed)) return *ended;
    const Request& request = parsed->options;
    if (!request.paths.empty()) return inspect_files(request.paths);
    // The argument of value_or is worked out even when --folder is given, so updaters_folder must
    // stay free of side effects.
    return report_folder(request.folder.value_or(updaters_folder()));
}
