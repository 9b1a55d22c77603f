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
// Half as long again as the wire alone: room for the device to store what it was sent.
constexpr std::int64_t room_per_mille = 1500;

}  // namespace

std::int64_t transfer_limit_ms(std::size_t image_bytes) {
    const auto exchanges = static_cast<std::int64_t>((image_bytes + image_bytes_per_exchange - 1) /
                                                     image_bytes_per_exchange);
    const std::int64_t roomy_ms = exchanges * exchange_bits * room_per_mille / line_bits_per_second;
    return std::max(shortest_limit_ms, roomy_ms);
}

}  // namespace updater
