#pragma once
// Where the faces show a transfer to be.

#include <algorithm>
#include <cstdint>

namespace faces {

// The block the device asked for, held at the image's end: a device that asks past the end has
// still been sent no more than the whole image, so no face shows more than 100 % of it, nor a
// time remaining below 0.
constexpr std::uint16_t block_shown(std::uint16_t index, std::uint16_t block_count) {
    return std::min(index, block_count);
}

}  // namespace faces
