// The order in which the program looks for the engine library.

#include "engine_search.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row of the table: the two inputs of the search and the complete list expected from them.
struct SearchCase {
    const char* name;
    const char* executable_folder;
    const char* path;
    std::vector<std::string> candidates;
};

class EngineSearch : public testing::TestWithParam<SearchCase> {};

TEST_P(EngineSearch, TriesBesideTheProgramThenEachPathFolderThenTheBareName) {
    const SearchCase& c = GetParam();
    // Whole lists are compared, so order and repeats count as much as the names; a folder met
    // twice is expected twice.
    EXPECT_EQ(gui::engine_library_candidates(c.executable_folder, c.path), c.candidates);
}

// An empty PATH adds no entry, yet "/a::/b:" splits into "/a", "", "/b" and "", so "./" appears
// twice. The trailing slash of "/a/" is not doubled.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineSearch,
    testing::Values(
        SearchCase{"FolderAndTwoPathEntries",
                   "/opt/v",
                   "/usr/bin:/bin",
                   {"/opt/v/libsciter-gtk.so", "/usr/bin/libsciter-gtk.so", "/bin/libsciter-gtk.so",
                    "libsciter-gtk.so"}},
        SearchCase{"NoPath", "/opt/v", "", {"/opt/v/libsciter-gtk.so", "libsciter-gtk.so"}},
        SearchCase{"NoExecutableFolder", "", "/a/", {"/a/libsciter-gtk.so", "libsciter-gtk.so"}},
        // Empty entries of PATH stand for the current folder.
        SearchCase{"EmptyEntries",
                   "/opt/v",
                   "/a::/b:",
                   {"/opt/v/libsciter-gtk.so", "/a/libsciter-gtk.so", "./libsciter-gtk.so",
                    "/b/libsciter-gtk.so", "./libsciter-gtk.so", "libsciter-gtk.so"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
