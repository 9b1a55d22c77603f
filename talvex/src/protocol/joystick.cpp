/*
 * Parses a joystick payload through the shared exact-size reader, which refuses any other length.
 */
#include "talvex/protocol/joystick.hpp"

#include "record_reader.hpp"

namespace talvex::protocol::joystick {

Parsed<Joystick> Joystick::parse(std::span<const std::uint8_t> bytes) {
    return detail::parse_exact<Joystick>(bytes);
}

}  // namespace talvex::protocol::joystick
