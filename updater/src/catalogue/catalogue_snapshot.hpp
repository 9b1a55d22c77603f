#pragma once
// The images every service sends from: one per model, read once and shared. Each change of the
// folder makes a new snapshot, but an image whose file did not change is the same object in it,
// so a bench of 16 services started between changes holds each image once.

#include <memory>
#include <string>
#include <vector>

#include "talvex/file.hpp"
#include "talvex/system.hpp"

namespace updater {

struct CatalogueImage {
    talvex::file::EncryptedBinary image;  // the whole file, as read
    std::string sha256;                   // of its bytes, lower-case hex, computed once at load
};

// Freed with the last snapshot that holds it.
using SharedImage = std::shared_ptr<const CatalogueImage>;

// The image to share, its bytes hashed here once.
SharedImage share_image(talvex::file::EncryptedBinary image);

// Immutable once made; shared by every service started from it.
struct CatalogueSnapshot {
    std::vector<SharedImage> images;  // one per model: the one that would be sent
    const CatalogueImage* for_model(talvex::system::ModelNumber model) const;  // null: none
};

using SharedCatalogue = std::shared_ptr<const CatalogueSnapshot>;

}  // namespace updater
