#pragma once
// What the updater makes of a whole firmware folder: for each model the image it sends and the
// ones it passes over and why, then the files it leaves out.

#include <optional>
#include <string>
#include <vector>

#include "talvex/file.hpp"
#include "talvex/result.hpp"

namespace fwinfo {

struct FolderFile {
    std::string name;                                          // as listed in the folder
    std::optional<talvex::file::EncryptedBinaryHeader> image;  // when the updater takes it
    std::string refusal;                                       // why not, otherwise
};

// The report, by model and then by name, so the order the folder lists its files in never
// changes it: every bench holding the same files reads the same report.
std::string folder_choice(std::vector<FolderFile> files);

// Looks at every entry of `folder` by the catalogue's rule, waiting for a file being written to
// settle as the updater does.
talvex::Result<std::vector<FolderFile>> look_at_folder(const std::string& folder);

}  // namespace fwinfo
