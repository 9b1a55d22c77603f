#pragma once
// The time estimate shown while blocks flow: elapsed, remaining and total seconds.

#include <cstdint>
#include <string>

namespace faces {

// "12 sec / 30 sec / 42 sec" for `elapsed_ms` since the first block, the device at block `index`
// (not 0) of `block_count`. A device past the end counts as at the end, so the remaining time is
// never below 0.
std::string time_text(std::int64_t elapsed_ms, std::uint16_t index, std::uint16_t block_count);

}  // namespace faces
