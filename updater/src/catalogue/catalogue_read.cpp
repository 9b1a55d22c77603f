#include "catalogue/catalogue_read.hpp"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "catalogue/image_choice.hpp"
#include "talvex/utf8.hpp"
#include "updater/firmware_folder.hpp"

namespace updater {
namespace fs = std::filesystem;
namespace {

// The paths of the folder's entries in listing order, leaving out names that are not UTF-8.
std::vector<std::string> paths_in(const std::string& folder) {
    std::vector<std::string> paths;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        auto path = folder + "/" + entries->path().filename().string();
        if (talvex::utf8::is_valid(path)) paths.push_back(std::move(path));
    }
    return paths;
}

void note_settle_time(std::optional<talvex::clock::Nanos>& soonest, talvex::clock::Nanos at) {
    soonest = std::min(soonest.value_or(at), at);
}

}  // namespace

FolderRead read_catalogue(const Environment& environment, KnownFiles& known) {
    FolderRead read;
    auto snapshot = std::make_shared<CatalogueSnapshot>();
    read.listing.executable = environment.executable_path();
    const auto folder = firmware_folder(environment);
    if (folder) {
        std::error_code error;
        read.listing.folder = *folder;
        read.listing.folder_exists = fs::exists(*folder, error);
    }
    const auto now = environment.wall();
    auto candidates =
        known.candidates(folder ? paths_in(*folder) : std::vector<std::string>{}, now);
    // A chosen file that turns out unsettled or unreadable leaves the choice to the others of
    // its model; every round takes one file out, so this ends.
    for (bool settled = false; !settled;) {
        settled = true;
        // Holds the last round's images until this round has taken them again: none is read twice.
        const auto last_round = std::exchange(snapshot->images, {});
        const auto choice = choose_images(candidates);
        for (const std::size_t index : choice.chosen) {
            auto taken = known.image(candidates[index].file, now);
            if (taken.image) {
                snapshot->images.push_back(std::move(taken.image));
                continue;
            }
            if (taken.settles_at) note_settle_time(read.look_again_at, *taken.settles_at);
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(index));
            settled = false;
            break;
        }
    }
    for (const auto& chosen : snapshot->images) {
        read.listing.images.push_back({chosen->image.path, chosen->image.header});
    }
    read.catalogue = std::move(snapshot);
    return read;
}

FolderRead read_catalogue(const Environment& environment) {
    KnownFiles nothing_yet;
    return read_catalogue(environment, nothing_yet);
}

}  // namespace updater
