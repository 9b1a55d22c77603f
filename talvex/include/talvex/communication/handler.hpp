#pragma once
// The dispatcher: an accepted frame's header and payload become one typed message or an error text.

#include <cstdint>
#include <span>

#include "talvex/protocol/data.hpp"
#include "talvex/protocol/header.hpp"

namespace talvex::communication::handler {

// Never fails, never blocks.
protocol::Data check(const protocol::Header& header, std::span<const std::uint8_t> payload);

}  // namespace talvex::communication::handler
