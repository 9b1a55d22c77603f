#pragma once
// A message record that can be sent: it knows how to become a frame payload.

#include <cstdint>
#include <vector>

namespace talvex::protocol {

class Serializable {
public:
    virtual ~Serializable() = default;
    virtual std::vector<std::uint8_t> to_vec() const = 0;
};

}  // namespace talvex::protocol
