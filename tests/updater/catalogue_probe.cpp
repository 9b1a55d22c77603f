// Reads the catalogue as both programs do, with the machine's own executable path, and prints
// where it looked and the number of images.
#include <cstdio>

#include "catalogue/catalogue_read.hpp"
#include "catalogue/quoted_path.hpp"

int main() {
    const auto read = updater::read_catalogue(updater::Environment::real());
    std::printf("%s\n", updater::quoted_path(read.listing.executable.value_or("")).c_str());
    std::printf("%s is Exists : %s\n", updater::quoted_path(read.listing.folder).c_str(),
                read.listing.folder_exists ? "true" : "false");
    std::printf("images: %zu\n", read.listing.images.size());
    return 0;
}
