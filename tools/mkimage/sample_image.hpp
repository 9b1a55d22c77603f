#pragma once
// The bytes of a sample image: a plain header followed by deterministic filler, never firmware.

#include <cstdint>
#include <vector>

#include "options.hpp"

namespace mkimage {

// `options.size` bytes; sizes up to 16 give only the first bytes of the header, for refusal tests.
std::vector<std::uint8_t> sample_image(const Options& options);

}  // namespace mkimage
