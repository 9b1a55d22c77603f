// Reads the catalogue as both programs do, with the machine's own executable path, and prints
// where it looked and the number of images. Files written just before it starts have not
// settled yet: it reads again at the moment they have, as the engine would.
#include <cstdio>
#include <thread>

#include "catalogue/catalogue_read.hpp"
#include "talvex/text_escape.hpp"

int main() {
    const auto environment = updater::Environment::real();
    auto read = updater::read_catalogue(environment);
    while (read.look_again_at) {
        std::this_thread::sleep_for(*read.look_again_at - environment.wall());
        read = updater::read_catalogue(environment);
    }
    std::printf("%s\n", talvex::text::quoted(read.listing.executable.value_or("")).c_str());
    std::printf("%s is Exists : %s\n", talvex::text::quoted(read.listing.folder).c_str(),
                read.listing.folder_exists ? "true" : "false");
    std::printf("images: %zu\n", read.listing.images.size());
    return 0;
}
