#pragma once
// The time estimate shown while blocks flow: elapsed, remaining and total seconds.

#include <cstdint>
#include <string>

namespace updater {

// "12 sec / 30 sec / 42 sec" for `elapsed_ms` since the first block, the device at block `index`
// (not 0) of `block_count`. Remaining can be negative when the device goes faster at the end.
std::string time_text(std::int64_t elapsed_ms, std::uint16_t index, std::uint16_t block_count);

}  // namespace updater
