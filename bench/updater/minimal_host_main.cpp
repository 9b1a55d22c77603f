// The minimal host as a program of its own, for benchmarks that set it beside the whole updater
// on the same plugged-in device: `minimal_host PORT IMAGE`.
#include <cstdio>

#include "minimal_host.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: minimal_host PORT IMAGE\n");
        return 2;
    }
    talvex::file::EncryptedBinary image;
    if (!image.read(argv[2])) {
        std::fprintf(stderr, "minimal_host: cannot read the image %s\n", argv[2]);
        return 2;
    }
    auto port = talvex_sp::SerialPort::open(argv[1]);
    if (!port) {
        std::fprintf(stderr, "minimal_host: %s: %s\n", argv[1],
                     talvex_sp::describe(port.failure()).c_str());
        return 1;
    }
    const auto run = bench::MinimalHost(std::move(*port), image).run();
    if (!run) {
        std::fprintf(stderr, "minimal_host: the device did not say Complete\n");
        return 1;
    }
    std::printf("minimal host: %.3f s from the first block to Complete, CPU %.2f %% of one core\n",
                run->wall, 100.0 * run->cpu / run->wall);
    return 0;
}
