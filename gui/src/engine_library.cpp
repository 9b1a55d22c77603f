/*
 * Loads the UI engine at run time and hands out its function table. Candidates are tried in order
 * until one opens, then its entry function is looked up and called, and the table's version is
 * checked. A failure comes back as a message, while success yields an object that owns the library
 * handle.
 */
#include "engine_library.hpp"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

#include "engine_search.hpp"
#include "talvex/executable_path.hpp"

namespace gui {

namespace {

std::string executable_folder() {
    const auto executable = talvex::executable_path();
    // An empty result makes the search skip the executable's folder.
    return executable ? std::filesystem::path(*executable).parent_path().string() : std::string();
}

std::string not_found_message() {
    return "error: '" + std::string(kEngineLibraryName) +
           "' was not found neither in PATH nor near the current executable.\n"
           "  Please verify that Sciter SDK is installed and its binaries (from bin.lnx) are "
           "available in PATH.\n";
}

}  // namespace

void EngineLibrary::Unloader::operator()(void* handle) const { dlclose(handle); }

talvex::Result<EngineLibrary> EngineLibrary::load() {
    const char* path_variable = std::getenv("PATH");
    std::unique_ptr<void, Unloader> handle;
    for (const std::string& candidate :
         engine_library_candidates(executable_folder(), path_variable ? path_variable : "")) {
        // Its GTK and WebKit threads outlive main, so it must stay mapped even once closed.
        handle.reset(dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
        // The first candidate that opens ends the search, even if the checks below then refuse it.
        if (handle) break;
    }
    if (!handle) return talvex::Error{not_found_message()};

    const auto entry = reinterpret_cast<SciterApiEntry>(dlsym(handle.get(), "SciterAPI"));
    if (entry == nullptr)
        return talvex::Error{"\"SciterAPI\" function was expected in the loaded library.\n"};
    const SciterApi* api = entry();
    // Versions from SCITER_API_WINDOWLESS up are refused as windowless builds.
    if (api == nullptr || api->version >= SCITER_API_WINDOWLESS) {
        return talvex::Error{"Incompatible Sciter build and \"windowless\" feature\n"};
    }
    return EngineLibrary(std::move(handle), api);
}

}  // namespace gui
