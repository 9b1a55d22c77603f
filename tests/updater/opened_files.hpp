#pragma once
// Which files of a folder get opened, as the kernel reports it (inotify): how a test sees that the
// catalogue read a file again, or left it alone.

#include <filesystem>
#include <set>
#include <string>

#include "talvex/unique_fd.hpp"

namespace updater_test {

class OpenedFiles {
public:
    // Watches from now on.
    explicit OpenedFiles(const std::filesystem::path& folder);
    // The names of the files opened since the last call.
    std::set<std::string> take();

private:
    talvex::UniqueFd inotify_;
};

}  // namespace updater_test
