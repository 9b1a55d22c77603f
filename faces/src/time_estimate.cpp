/*
 * Scales the elapsed time up to the whole image.
 */
#include "faces/time_estimate.hpp"

#include "faces/block_shown.hpp"

namespace faces {

std::string time_text(std::int64_t elapsed_ms, std::uint16_t index, std::uint16_t block_count) {
    // 12000 ms at block 200 of 700 gives 42, leaving 30 to go.
    const std::int64_t total = elapsed_ms * block_count / block_shown(index, block_count) / 1000;
    const std::int64_t elapsed = elapsed_ms / 1000;
    return std::to_string(elapsed) + " sec / " + std::to_string(total - elapsed) + " sec / " +
           std::to_string(total) + " sec";
}

}  // namespace faces
