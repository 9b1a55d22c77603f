/*
 * Parses monitor payloads through the shared exact-size reader.
 */
#include "talvex/protocol/monitor.hpp"

#include "record_reader.hpp"

namespace talvex::protocol::monitor {

Parsed<Monitor0> Monitor0::parse(std::span<const std::uint8_t> bytes) {
    return detail::parse_exact<Monitor0>(bytes);
}

template <typename Time>
Parsed<TimedMonitor<Time>> TimedMonitor<Time>::parse(std::span<const std::uint8_t> bytes) {
    return detail::parse_exact<TimedMonitor>(bytes);
}

// The template's parse is defined in this source file, so both time widths are instantiated here
// for other files to link against.
template struct TimedMonitor<std::uint32_t>;
template struct TimedMonitor<std::uint64_t>;

}  // namespace talvex::protocol::monitor
