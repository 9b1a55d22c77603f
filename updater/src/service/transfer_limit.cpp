#include "transfer_limit.hpp"

#include <algorithm>

namespace updater {
namespace {

constexpr std::int64_t shortest_limit_ms = 300000;
// One exchange carries two 16-byte blocks: the 42-byte update and the device's 10-byte request
// for the next pair, ten bits a byte on the line.
constexpr std::size_t image_bytes_per_exchange = 32;
constexpr std::int64_t exchange_bits = (42 + 10) * 10;
constexpr std::int64_t line_bits_per_second = 57600;
// Twice the wire alone: room for a device that takes several ms to store each pair, and for a
// host that answers late on a busy machine (a device storing each pair in 2 ms took 1.6 times the
// wire on a loaded 2-core machine).
constexpr std::int64_t room_per_mille = 2000;

}  // namespace

std::int64_t transfer_limit_ms(std::size_t image_bytes) {
    const auto exchanges = static_cast<std::int64_t>((image_bytes + image_bytes_per_exchange - 1) /
                                                     image_bytes_per_exchange);
    const std::int64_t roomy_ms = exchanges * exchange_bits * room_per_mille / line_bits_per_second;
    return std::max(shortest_limit_ms, roomy_ms);
}

}  // namespace updater
