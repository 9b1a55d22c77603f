/*
 * Reads unsigned integers in sequence from a byte string, with position_ marking the next unread
 * byte.
 */
#include "talvex/communication/extractor.hpp"

#include "talvex/communication/detail/little_endian.hpp"

namespace talvex::communication::extractor {

Extractor::Extractor(std::span<const std::uint8_t> bytes) : bytes_(bytes.begin(), bytes.end()) {}

std::uint8_t Extractor::get_u8() { return get<std::uint8_t>(); }

std::uint16_t Extractor::get_u16() { return get<std::uint16_t>(); }

template <typename T>
T Extractor::get() {
    // With too few bytes left this gives 0 and leaves position_ unmoved, so a narrower read can
    // still succeed.
    if (bytes_.size() - position_ < sizeof(T)) return 0;
    const T value = detail::read_le<T>(bytes_, position_);
    position_ += sizeof(T);
    return value;
}

}  // namespace talvex::communication::extractor
