// velkar_fwinfo: shows which device each firmware image is for, and which files the updater
// would skip.
#include <iostream>
#include <string>
#include <vector>

#include "command_line.hpp"
#include "inspect.hpp"
#include "talvex/text_escape.hpp"

namespace {

const command_line::Program program{
    .name = "velkar_fwinfo",
    .usage =
        "Usage: velkar_fwinfo FILE...\n"
        "\n"
        "For each firmware image file prints its header, its size and block count, and the "
        "model it\n"
        "is for. A file that the updater cannot use gets a one-line reason; the exit status "
        "is then 1.\n"
        "A FILE that begins with \"-\" is given after \"--\" or as ./-FILE.\n"
        "\n"
        "  -h, --help  show this text\n"
        "  --version   show the program's version\n",
};

struct Files {
    std::vector<std::string> paths;
};

talvex::Result<command_line::Parsed<Files>> parse_files(const std::vector<std::string>& args) {
    static const command_line::Grammar<Files> grammar{
        .values = {},
        .flags = {},
        .operand = [](Files& files, std::string_view path) -> talvex::Result<void> {
            files.paths.emplace_back(path);
            return {};
        },
    };
    auto parsed = command_line::parse(grammar, args);
    if (parsed && parsed->request == command_line::Request::Run && parsed->options.paths.empty()) {
        return talvex::Error{"no file given"};
    }
    return parsed;
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = parse_files(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto ended = command_line::settle(program, parsed)) return *ended;
    const auto& paths = parsed->options.paths;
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
