/*
 * Makes the frames a test device sends and reads the link's answer, so that a test can send a
 * block number and compare it with the one that comes out.
 */
#include "link_helpers.hpp"

#include "talvex/communication/transfer.hpp"

namespace sp_test {

std::vector<std::uint8_t> update_location_frame(std::uint16_t index) {
    // Low byte first: index 300 (0x012C) travels as 0x2C, 0x01.
    const std::vector<std::uint8_t> payload{static_cast<std::uint8_t>(index & 0xFF),
                                            static_cast<std::uint8_t>(index >> 8)};
    return talvex::communication::transfer::transfer(talvex::protocol::DataType::UpdateLocation,
                                                     talvex::system::DeviceType::Drone,
                                                     talvex::system::DeviceType::Host, payload);
}

talvex::protocol::Data poll_for_message(talvex_sp::Drone& drone) {
    constexpr int poll_limit = 3000;  // each poll waits at most about 1 ms
    // A wake that brings no message uses up a poll too, so a link whose wait returns at once ends
    // the loop early instead of hanging it.
    for (int polls = 0; polls < poll_limit; ++polls) {
        drone.wait(talvex::clock::steady_now() + std::chrono::milliseconds(1));
        auto data = drone.check();
        if (!std::holds_alternative<talvex::protocol::None>(data)) return data;
    }
    return talvex::protocol::None{};
}

int block_asked_for(const talvex::protocol::Data& data) {
    const auto* location = std::get_if<talvex::protocol::UpdateLocation>(&data);
    return location == nullptr ? -1 : location->index_block_next;
}

}  // namespace sp_test
