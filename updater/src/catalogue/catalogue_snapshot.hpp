#pragma once
// The images every service sends from: one per model, read once, shared by every running
// service and replaced whole when the folder changes, so a bench of 16 holds one copy.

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

// Immutable once made; shared by every service and replaced whole when the folder changes.
struct CatalogueSnapshot {
    std::vector<CatalogueImage> images;  // one per model: the one that would be sent
    const CatalogueImage* for_model(talvex::system::ModelNumber model) const;  // null: none
};

using SharedCatalogue = std::shared_ptr<const CatalogueSnapshot>;

}  // namespace updater
