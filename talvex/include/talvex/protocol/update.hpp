#pragma once
// The four messages that carry a firmware update.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "talvex/protocol/data_type.hpp"
#include "talvex/protocol/serializable.hpp"
#include "talvex/system.hpp"

namespace talvex::protocol {

// Asks a device to send a message of the given type.
struct Request final : Serializable {
    DataType data_type = DataType::None;

    Request() = default;
    explicit Request(DataType type) : data_type(type) {}
    std::vector<std::uint8_t> to_vec() const override;  // one byte: the data type code
    friend bool operator==(const Request& a, const Request& b) {
        return a.data_type == b.data_type;
    }
};

// The received five-byte form of a request; never sent by the updater.
struct RequestWithOption {
    DataType data_type = DataType::None;
    std::uint32_t option = 0;
    friend bool operator==(const RequestWithOption&, const RequestWithOption&) = default;
};

// A device's description of itself. Default values are those used before any device answered.
struct Information {
    system::ModeUpdate mode_update = system::ModeUpdate::None;
    system::ModelNumber model_number = system::ModelNumber::None;
    system::Version version{};  // 21.1.1
    std::uint16_t year = 2021;
    std::uint8_t month = 1;
    std::uint8_t day = 1;

    static constexpr std::size_t payload_size = 13;
    // Parses exactly 13 bytes; unknown mode or model bytes become None. Caller checks the length.
    static Information parse(std::span<const std::uint8_t> payload);
    friend bool operator==(const Information&, const Information&) = default;
};
// "Information { mode_update: Ready, model_number: VelkarDroneP5, version: Version { ... }, ... }"
std::string to_string(const Information& information);

// The block of the image that the device wants next.
struct UpdateLocation {
    std::uint16_t index_block_next = 0;

    static constexpr std::size_t payload_size = 2;
    static UpdateLocation parse(std::span<const std::uint8_t> payload);  // exactly 2 bytes
    friend bool operator==(const UpdateLocation&, const UpdateLocation&) = default;
};
// "UpdateLocation { index_block_next: 12 }"
std::string to_string(const UpdateLocation& location);

// Blocks of the firmware image sent to the device, starting with block `index`.
struct Update final : Serializable {
    std::uint16_t index = 0;
    std::vector<std::uint8_t> data;

    Update() = default;
    Update(std::uint16_t first_block, std::vector<std::uint8_t> bytes)
        : index(first_block), data(std::move(bytes)) {}
    // Parses 3 or more bytes: index, then the block bytes. Caller checks the length.
    static Update parse(std::span<const std::uint8_t> payload);
    std::vector<std::uint8_t> to_vec() const override;  // index low byte first, then data
    friend bool operator==(const Update& a, const Update& b) {
        return a.index == b.index && a.data == b.data;
    }
};

}  // namespace talvex::protocol
