#include "catalogue/catalogue_read.hpp"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "catalogue/firmware_file.hpp"
#include "catalogue/image_choice.hpp"
#include "talvex/sha256.hpp"
#include "talvex/utf8.hpp"
#include "updater/firmware_folder.hpp"

namespace updater {
namespace fs = std::filesystem;
namespace {

// The files of the folder that hold an image header, in listing order.
std::vector<ImageCandidate> candidates_in(const std::string& folder) {
    std::vector<ImageCandidate> candidates;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        auto path = folder + "/" + entries->path().filename().string();
        if (!talvex::utf8::is_valid(path)) continue;
        if (auto header = read_header(path)) candidates.push_back({std::move(path), *header});
    }
    return candidates;
}

void note_settle_time(std::optional<talvex::clock::Nanos>& soonest, talvex::clock::Nanos at) {
    soonest = std::min(soonest.value_or(at), at);
}

}  // namespace

FolderRead read_catalogue(const Environment& environment) {
    FolderRead read;
    auto snapshot = std::make_shared<CatalogueSnapshot>();
    read.listing.executable = environment.executable_path();
    const auto folder = firmware_folder(environment);
    if (folder) {
        std::error_code error;
        read.listing.folder = *folder;
        read.listing.folder_exists = fs::exists(*folder, error);
    }
    auto candidates = folder ? candidates_in(*folder) : std::vector<ImageCandidate>{};
    // A chosen file that turns out unsettled or unreadable leaves the choice to the others of
    // its model; every round takes one file out, so this ends.
    for (bool settled = false; !settled;) {
        settled = true;
        const auto choice = choose_images(candidates);
        snapshot->images.clear();
        for (const std::size_t index : choice.chosen) {
            auto look = look_at_file(candidates[index].file, environment.wall());
            if (look.image) {
                auto sha256 = talvex::sha256_hex(look.image->data);
                snapshot->images.push_back({std::move(*look.image), std::move(sha256)});
                continue;
            }
            if (look.settles_at) note_settle_time(read.look_again_at, *look.settles_at);
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(index));
            settled = false;
            break;
        }
    }
    for (const auto& chosen : snapshot->images) {
        read.listing.images.push_back({chosen.image.path, chosen.image.header});
    }
    read.catalogue = std::move(snapshot);
    return read;
}

}  // namespace updater
