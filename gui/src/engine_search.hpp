#pragma once
// Where the UI engine library is looked for, in order: beside the executable, in each folder of
// PATH, then by its bare name through the dynamic loader's own search.

#include <string>
#include <string_view>
#include <vector>

namespace gui {

inline constexpr std::string_view kEngineLibraryName = "libsciter-gtk.so";

std::vector<std::string> engine_library_candidates(std::string_view executable_folder,
                                                   std::string_view path_variable);

}  // namespace gui
