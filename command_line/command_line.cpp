/*
 * Turns a parse result into output and an exit status: help and version go to standard output with
 * 0, a usage error to standard error with exit_usage.
 */
#include "command_line.hpp"

#include <cstdio>

#include "program_version.hpp"

namespace command_line {
namespace {

void write(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace

std::optional<int> answer(const Program& program, Request request) {
    if (request == Request::ShowHelp) {
        write(stdout, program.usage);
    } else if (request == Request::ShowVersion) {
        write(stdout, program.name + " " + program_version + "\n");
    } else {
        // Run prints nothing; the empty result tells the caller to go on.
        return std::nullopt;
    }
    std::fflush(stdout);
    return 0;
}

int usage_error(const Program& program, std::string_view text) {
    const std::string_view usage = program.usage;
    // Without a newline, find gives npos and substr keeps the whole text.
    const std::string_view usage_line = usage.substr(0, usage.find('\n'));
    write(stderr, program.name + ": " + std::string(text) + "\n" + std::string(usage_line) +
                      "\nTry '" + program.name + " --help' for more information.\n");
    return exit_usage;
}

}  // namespace command_line
