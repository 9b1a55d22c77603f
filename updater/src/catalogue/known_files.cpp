/*
 * Carries what was read of each path over to the next read of the folder. `candidates` rebuilds
 * the map from the listed paths and refreshes stale headers; `image` looks only in that map, so it
 * has to come after. Images are held by weak pointers here, so the snapshots alone decide how long
 * they live.
 */
#include "catalogue/known_files.hpp"

#include <utility>

#include "catalogue/firmware_file.hpp"

namespace updater {

std::vector<ImageCandidate> KnownFiles::candidates(const std::vector<std::string>& paths,
                                                   talvex::clock::Nanos now) {
    std::map<std::string, Known> listed;
    std::vector<ImageCandidate> candidates;
    for (const auto& path : paths) {
        const auto identity = identity_at(path);
        if (!identity) continue;
        auto& known = listed[path];
        // A path listed twice finds nothing to extract the second time and keeps the entry it has.
        if (auto before = files_.extract(path)) known = std::move(before.mapped());
        if (known.identity != *identity || !known.header_settled) {
            known.identity = *identity;
            // The identity was taken before the header is read, so a change in between shows as a
            // different identity at the next read.
            known.header_settled = has_settled(*identity, now);
            known.header = read_header(path);
        }
        if (known.header) candidates.push_back({path, *known.header});
    }
    files_ = std::move(listed);
    return candidates;
}

ImageTake KnownFiles::image(const std::string& path, talvex::clock::Nanos now) {
    const auto found = files_.find(path);
    if (found == files_.end()) return {};
    auto& known = found->second;
    // Null once the last snapshot let the image go; the file is then read again even if unchanged.
    auto held = known.image.lock();
    if (held && known.image_identity == known.identity)
        return {.image = std::move(held), .settles_at = std::nullopt};
    auto file = look_at_file(path, now);
    if (!file.look.image) return {.image = nullptr, .settles_at = file.look.settles_at};
    // Set before the bytes are compared, so a file only touched matches at once next time and is
    // not read again.
    known.image_identity = file.identity;
    // Written again with the same bytes (touched, copied over once more): nothing to hold twice.
    if (held && held->image.data == file.look.image->data)
        return {.image = std::move(held), .settles_at = std::nullopt};
    auto image = share_image(std::move(*file.look.image));
    known.image = image;
    // Kept apart from `files_`, so the release of an image is noticed even after its file was
    // forgotten.
    taken_.push_back(image);
    return {.image = std::move(image), .settles_at = std::nullopt};
}

bool KnownFiles::released_any() {
    // Expired entries are erased as they are counted, so each release is told once.
    return std::erase_if(taken_, [](const auto& image) { return image.expired(); }) > 0;
}

}  // namespace updater
