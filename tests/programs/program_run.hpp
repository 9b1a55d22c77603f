#pragma once
// Runs a program as a script or a packager would: no terminal (standard input from /dev/null,
// both output streams to pipes) and no display.

#include <string>
#include <vector>

namespace programs_testing {

struct ProgramRun {
    int exit_status = -1;  // -1: it did not end by itself within the time limit
    std::string out;
    std::string err;
};

ProgramRun run_without_terminal(const std::string& path, const std::vector<std::string>& args);

}  // namespace programs_testing
