/*
 * Reads and writes the payloads of a firmware update exchange: a request, the device's
 * information, the next block wanted and a block of data. Numbers wider than a byte are
 * little-endian. The parsers never report an error: a payload that is too short gives a default
 * object, and codes not known to the system tables become None.
 */
#include "talvex/protocol/update.hpp"

#include "talvex/communication/detail/little_endian.hpp"

namespace talvex::protocol {

using communication::detail::append_le;
using communication::detail::read_le;

std::vector<std::uint8_t> Request::to_vec() const { return {static_cast<std::uint8_t>(data_type)}; }

Information Information::parse(std::span<const std::uint8_t> payload) {
    Information information;
    // The dispatcher only passes 13 bytes; anything shorter keeps the starting values.
    if (payload.size() < payload_size) return information;
    // The offsets add up to the 13 bytes: mode at 0, model at 1 to 4, version at 5 to 8, year at 9
    // and 10, month at 11, day at 12.
    information.mode_update = system::mode_update_from_u8(payload[0]);
    // An unlisted model becomes None, and the remaining fields are still read.
    information.model_number = system::model_number_from_u32(read_le<std::uint32_t>(payload, 1))
                                   .value_or(system::ModelNumber::None);
    information.version = system::Version::from_u32(read_le<std::uint32_t>(payload, 5));
    information.year = read_le<std::uint16_t>(payload, 9);
    information.month = payload[11];
    information.day = payload[12];
    return information;
}

std::string to_string(const Information& information) {
    return "Information { mode_update: " + system::to_string(information.mode_update) +
           ", model_number: " + system::to_string(information.model_number) +
           ", version: " + system::to_string(information.version) +
           ", year: " + std::to_string(information.year) +
           ", month: " + std::to_string(information.month) +
           ", day: " + std::to_string(information.day) + " }";
}

UpdateLocation UpdateLocation::parse(std::span<const std::uint8_t> payload) {
    // Bytes past the index are ignored; only a short payload is turned away.
    if (payload.size() < payload_size) return UpdateLocation{};
    return UpdateLocation{read_le<std::uint16_t>(payload, 0)};
}

std::string to_string(const UpdateLocation& location) {
    return "UpdateLocation { index_block_next: " + std::to_string(location.index_block_next) + " }";
}

Update Update::parse(std::span<const std::uint8_t> payload) {
    // Two bytes are enough for the index, so a payload of exactly two gives an index with empty
    // data.
    if (payload.size() < 2) return Update{};
    return Update(read_le<std::uint16_t>(payload, 0),
                  std::vector<std::uint8_t>(payload.begin() + 2, payload.end()));
}

std::vector<std::uint8_t> Update::to_vec() const {
    std::vector<std::uint8_t> payload;
    payload.reserve(2 + data.size());
    // The index goes first, as `parse` expects: index 258 is written as 02 01, followed by the
    // data.
    append_le(payload, index);
    payload.insert(payload.end(), data.begin(), data.end());
    return payload;
}

}  // namespace talvex::protocol
