// The code sets carried inside payloads: a listed code is kept, anything else becomes None.

#include <algorithm>
#include <array>

#include "talvex/protocol/buzzer.hpp"
#include "talvex/protocol/command.hpp"
#include "talvex/protocol/joystick.hpp"

namespace talvex::protocol {

namespace {
constexpr bool within(unsigned value, unsigned first, unsigned last) {
    return value >= first && value <= last;
}
}  // namespace

command::CommandType command::command_type_from_u8(std::uint8_t byte) {
    // Only listed bytes reach the cast: 12 and 160 pass, while 13, 163 and 231 become None. A
    // command added to the enum must be added here too.
    const bool listed = within(byte, 1, 12) || within(byte, 160, 162) || within(byte, 224, 230) ||
                        byte == 234 || byte == 235 || byte == 240;
    return listed ? static_cast<CommandType>(byte) : CommandType::None;
}

joystick::Direction joystick::direction_from_u8(std::uint8_t byte) {
    // Each value has at most one of the bits 1, 2, 4 and at most one of 16, 32, 64: 34 (32 + 2) is
    // kept, but 3 and 48 become None.
    constexpr std::array<std::uint8_t, 15> listed{1,  2,  4,  16, 17, 18, 20, 32,
                                                  33, 34, 36, 64, 65, 66, 68};
    return std::ranges::find(listed, byte) != listed.end() ? static_cast<Direction>(byte)
                                                           : Direction::None;
}

buzzer::Scale buzzer::scale_from_u16(std::uint16_t value) {
    // The whole 16-bit value is tested, so 257 is not mistaken for 1; 96 falls outside the run and
    // gives None.
    const bool listed = within(value, 1, 95) || value == 238 || value == 255;
    return listed ? static_cast<Scale>(value) : Scale::None;
}

}  // namespace talvex::protocol
