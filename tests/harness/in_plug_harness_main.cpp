// The main of a test program whose cases need the plug-in harness: listing the cases needs
// nothing, so ctest can register each case on its own; running them starts the program again
// inside `plug-harness run`, one harness for each ctest case, so cases run side by side.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "plug_harness.hpp"

namespace {

bool only_listing(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return true;
    }
    return false;
}

// Replaces this process by itself inside the harness; returns only on failure.
int run_inside_harness(int argc, char** argv) {
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string harness = PLUG_HARNESS;
    std::string run = "run";
    std::vector<char*> arguments{harness.data(), run.data(), self.data()};
    for (int i = 1; i < argc; ++i) arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    ::execv(harness.c_str(), arguments.data());
    std::perror(PLUG_HARNESS);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (!plug_harness::inside() && !only_listing(argc, argv)) return run_inside_harness(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
