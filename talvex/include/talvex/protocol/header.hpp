#pragma once
// The four header bytes of a frame, in wire order.

#include <cstdint>

#include "talvex/protocol/data_type.hpp"
#include "talvex/system.hpp"

namespace talvex::protocol {

struct Header {
    DataType data_type = DataType::None;
    std::uint8_t length = 0;
    system::DeviceType from = system::DeviceType::Host;
    system::DeviceType to = system::DeviceType::Drone;

    friend bool operator==(const Header&, const Header&) = default;
};

}  // namespace talvex::protocol
