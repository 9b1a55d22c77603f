/*
 * Builds the ordered list of paths to try for the engine library, without looking at the disk.
 */
#include "engine_search.hpp"

namespace gui {

namespace {

std::string in_folder(std::string_view folder, std::string_view name) {
    // An empty PATH entry means the current folder.
    std::string path(folder.empty() ? std::string_view(".") : folder);
    if (path.back() != '/') path += '/';
    path += name;
    return path;
}

}  // namespace

std::vector<std::string> engine_library_candidates(std::string_view executable_folder,
                                                   std::string_view path_variable) {
    std::vector<std::string> candidates;
    if (!executable_folder.empty()) {
        candidates.push_back(in_folder(executable_folder, kEngineLibraryName));
    }
    // An empty PATH adds nothing, but an empty entry counts: "/a::/b" gives /a, the current folder
    // and /b, and a trailing colon adds the current folder too.
    for (bool more = !path_variable.empty(); more;) {
        const std::size_t colon = path_variable.find(':');
        // With no colon left, substr takes the whole rest.
        candidates.push_back(in_folder(path_variable.substr(0, colon), kEngineLibraryName));
        more = colon != std::string_view::npos;
        if (more) path_variable.remove_prefix(colon + 1);
    }
    candidates.emplace_back(kEngineLibraryName);
    return candidates;
}

}  // namespace gui
