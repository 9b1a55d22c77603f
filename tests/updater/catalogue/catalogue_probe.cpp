// Reads the catalogue as both programs do, with the machine's own executable path, and prints
// where it looked.
#include <cstdio>

#include "catalogue/catalogue_read.hpp"
#include "talvex/text_escape.hpp"

int main() {
    const auto read = updater::read_catalogue(updater::Environment::real());
    std::printf("%s\n", talvex::text::quoted(read.listing.executable.value_or("")).c_str());
    std::printf("%s is Exists : %s\n", talvex::text::quoted(read.listing.folder).c_str(),
                read.listing.folder_exists ? "true" : "false");
    return 0;
}
