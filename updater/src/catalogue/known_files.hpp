#pragma once
// What the catalogue has read of the folder's files, kept from one read of the folder to the
// next, so that a change costs only what changed: a file in the same state as when it was read
// (file_identity.hpp) is not opened again, and an image some snapshot still holds is that same
// object in the next snapshot. Nothing here keeps an image alive: it is freed with the last
// snapshot, and so the last service, that holds it.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue_snapshot.hpp"
#include "catalogue/file_identity.hpp"
#include "catalogue/image_choice.hpp"
#include "talvex/clock.hpp"

namespace updater {

struct ImageTake {
    SharedImage image;                               // none: not taken now
    std::optional<talvex::clock::Nanos> settles_at;  // not settled yet: wall time to look again
};

class KnownFiles {
public:
    // The files among `paths` that hold an image header, in the same order. A header is read
    // again only when its file has changed since it was read settled; the files not among
    // `paths` are forgotten.
    std::vector<ImageCandidate> candidates(const std::vector<std::string>& paths,
                                           talvex::clock::Nanos now);
    // The image in `path`, one of the last candidates, when the file has settled by wall time
    // `now`: the one held already when the file has not changed or holds the same bytes again,
    // else read now.
    ImageTake image(const std::string& path, talvex::clock::Nanos now);
    // True when an image taken here has been freed since the last call.
    bool released_any();

private:
    struct Known {
        FileIdentity identity;        // when the header was read
        bool header_settled = false;  // only a settled file's header is trusted without a read
        std::optional<talvex::file::EncryptedBinaryHeader> header;
        std::weak_ptr<const CatalogueImage> image;  // the last image read from the file
        FileIdentity image_identity;                // the file as that image was read
    };

    std::map<std::string, Known> files_;
    std::vector<std::weak_ptr<const CatalogueImage>> taken_;
};

}  // namespace updater
