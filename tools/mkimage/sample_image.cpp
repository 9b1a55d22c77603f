/*
 * Builds the image in memory by encoding the header, cutting it if the requested size is smaller,
 * and filling the rest from a generator seeded by the options.
 */
#include "sample_image.hpp"

#include <algorithm>

namespace mkimage {
namespace {

// splitmix64: the same seed gives the same bytes on every machine.
std::uint64_t next_random(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace

std::vector<std::uint8_t> sample_image(const Options& options) {
    const auto header = options.header.encode();
    // The min keeps the end iterator inside the header: size 10 copies 10 bytes and the loop below
    // never runs.
    std::vector<std::uint8_t> bytes(
        header.begin(),
        header.begin() + static_cast<std::ptrdiff_t>(std::min(options.size, header.size())));
    std::uint64_t state = options.seed;
    while (bytes.size() < options.size) {
        const std::uint64_t word = next_random(state);
        // Low byte first by shifting, whatever the host's byte order. Size 20 takes four bytes of
        // the first word and drops the rest.
        for (int shift = 0; shift < 64 && bytes.size() < options.size; shift += 8) {
            bytes.push_back(static_cast<std::uint8_t>(word >> shift));
        }
    }
    return bytes;
}

}  // namespace mkimage
