#include "talvex/protocol/monitor.hpp"

#include "record_reader.hpp"

namespace talvex::protocol::monitor {

Parsed<Monitor0> Monitor0::parse(std::span<const std::uint8_t> bytes) {
    return detail::parse_exact<Monitor0>(bytes);
}

Parsed<Monitor4> Monitor4::parse(std::span<const std::uint8_t> bytes) {
    return detail::parse_exact<Monitor4>(bytes);
}

Parsed<Monitor8> Monitor8::parse(std::span<const std::uint8_t> bytes) {
    return detail::parse_exact<Monitor8>(bytes);
}

}  // namespace talvex::protocol::monitor
