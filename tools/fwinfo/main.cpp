// velkar_fwinfo: shows which device each firmware image is for, and which files the updater
// would skip.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "inspect.hpp"

namespace {

constexpr std::string_view help_text =
    "Usage: velkar_fwinfo FILE...\n"
    "\n"
    "For each firmware image file prints its header, its size and block count, and the model it\n"
    "is for. A file that the updater cannot use gets a one-line reason; the exit status is then "
    "1.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << help_text;
        return 2;
    }
    if (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h") {
        std::cout << help_text;
        return 0;
    }
    const std::vector<std::string> paths(argv + 1, argv + argc);
    const auto results = fwinfo::inspect(paths);
    bool any_refused = false;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const auto& result = results[i];
        if (const auto* refused = std::get_if<fwinfo::Refused>(&result)) {
            std::cout << paths[i] << ": refused: " << refused->reason << "\n";
            any_refused = true;
        } else {
            std::cout << paths[i] << ":\n" << std::get<fwinfo::Described>(result).text;
        }
    }
    return any_refused ? 1 : 0;
}
