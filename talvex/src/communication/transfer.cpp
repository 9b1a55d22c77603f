/*
 * Builds the frame to send: two start bytes, type, payload length, sender, receiver, payload and
 * CRC. The receiver takes the same layout apart.
 */
#include "talvex/communication/transfer.hpp"

namespace talvex::communication::transfer {

std::vector<std::uint8_t> transfer(protocol::DataType data_type, system::DeviceType from,
                                   system::DeviceType to, std::span<const std::uint8_t> payload) {
    std::vector<std::uint8_t> frame;
    // A payload over the limit gives an empty frame, not a cut one.
    if (payload.size() > max_payload_size) return frame;
    frame.reserve(payload.size() + 8);
    frame.push_back(start_byte_1);
    frame.push_back(start_byte_2);
    frame.push_back(static_cast<std::uint8_t>(data_type));
    frame.push_back(static_cast<std::uint8_t>(payload.size()));
    frame.push_back(static_cast<std::uint8_t>(from));
    frame.push_back(static_cast<std::uint8_t>(to));
    frame.insert(frame.end(), payload.begin(), payload.end());
    add_crc16(frame);
    return frame;
}

void add_crc16(std::vector<std::uint8_t>& frame) {
    std::uint16_t crc = 0;
    // Index 2 skips the start bytes. The CRC goes out low byte first, so 0x1234 is sent as 34 12.
    for (std::size_t i = 2; i < frame.size(); ++i) crc = crc16_step(crc, frame[i]);
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
}

}  // namespace talvex::communication::transfer
