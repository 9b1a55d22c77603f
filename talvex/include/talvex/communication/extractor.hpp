#pragma once
// A read cursor over an owned copy of a payload, handing out successive little-endian values.

#include <cstdint>
#include <span>
#include <vector>

namespace talvex::communication::extractor {

class Extractor {
public:
    explicit Extractor(std::span<const std::uint8_t> bytes);

    // A read that does not fit in the remaining bytes gives 0 and leaves the position unchanged.
    std::uint8_t get_u8();
    std::uint16_t get_u16();
    std::size_t position() const { return position_; }

private:
    template <typename T>
    T get();

    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

}  // namespace talvex::communication::extractor
