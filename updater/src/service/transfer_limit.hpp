#pragma once
// How long a transfer may run before it is given up.

#include <cstddef>
#include <cstdint>

namespace updater {

// Five minutes from the start of the transfer for every image the line carries in half of that.
// A larger image gets twice what its blocks take on the wire at 57,600 baud, so a device that
// takes a few ms to store each pair still completes, and one that asks for ever still ends.
std::int64_t transfer_limit_ms(std::size_t image_bytes);

}  // namespace updater
