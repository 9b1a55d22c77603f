#pragma once
// One read of the firmware folder into a new catalogue snapshot. Only the header of each file is
// read to choose, per model, the image that would be sent; only that file is read whole, checked
// that it has settled and hashed. A file still being written is left out, with the wall time at
// which it could have settled: the engine looks again then, and never sleeps on the folder.
// What an earlier read knew is used again: a file unchanged since is not read again.

#include <optional>

#include "catalogue/catalogue_snapshot.hpp"
#include "catalogue/known_files.hpp"
#include "talvex/clock.hpp"
#include "updater/environment.hpp"
#include "updater/service_events.hpp"

namespace updater {

struct FolderRead {
    CatalogueRead listing;  // what was read, for the programs
    SharedCatalogue catalogue;
    std::optional<talvex::clock::Nanos> look_again_at;  // on the wall clock
};

// `known` holds what the last read left, and is brought up to this one.
FolderRead read_catalogue(const Environment& environment, KnownFiles& known);
// A first read, with nothing known yet.
FolderRead read_catalogue(const Environment& environment);

}  // namespace updater
