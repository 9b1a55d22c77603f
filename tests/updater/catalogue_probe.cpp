// Loads the catalogue as the window program does, with the machine's own executable path, and
// prints the console trace and the number of images.
#include <cstdio>

#include "updater/updater.hpp"

int main() {
    auto engine = updater::Updater::window();
    engine.load_catalogue();
    std::printf("images: %zu\n", engine.catalogue().size());
    return 0;
}
