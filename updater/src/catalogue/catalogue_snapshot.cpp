/*
 * Hashes an image as it becomes shared, and finds a model's image by walking the snapshot from the
 * front.
 */
#include "catalogue/catalogue_snapshot.hpp"

#include <algorithm>
#include <utility>

#include "talvex/sha256.hpp"

namespace updater {

SharedImage share_image(talvex::file::EncryptedBinary image) {
    // Hashed before the move below takes the bytes out of `image`; the other way round would hash
    // what the move left behind.
    auto sha256 = talvex::sha256_hex(image.data);
    return std::make_shared<const CatalogueImage>(
        CatalogueImage{.image = std::move(image), .sha256 = std::move(sha256)});
}

const CatalogueImage* CatalogueSnapshot::for_model(talvex::system::ModelNumber model) const {
    const auto found = std::find_if(images.begin(), images.end(), [model](const auto& entry) {
        return entry->image.header.model_number == model;
    });
    return found == images.end() ? nullptr : found->get();
}

}  // namespace updater
