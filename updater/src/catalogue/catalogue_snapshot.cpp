#include "catalogue/catalogue_snapshot.hpp"

#include <algorithm>

namespace updater {

const CatalogueImage* CatalogueSnapshot::for_model(talvex::system::ModelNumber model) const {
    const auto found = std::find_if(images.begin(), images.end(), [model](const auto& entry) {
        return entry.image.header.model_number == model;
    });
    return found == images.end() ? nullptr : &*found;
}

}  // namespace updater
