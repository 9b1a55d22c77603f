#pragma once
// One firmware image in memory: the whole file and its decoded 16-byte plain header.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "talvex/system.hpp"

namespace talvex::file {

inline constexpr std::size_t header_size = 16;
inline constexpr std::size_t block_size = 16;

// Block indexes are 16 bits wide, so an image must stay below 65536 blocks to be sent whole.
// Exclusive limit: images of this size or more are skipped.
inline constexpr std::size_t max_image_size = 65536 * block_size;
constexpr bool is_addressable(std::size_t image_size) { return image_size < max_image_size; }
// Number of blocks, the last one possibly shorter than block_size.
constexpr std::size_t block_count(std::size_t image_size) {
    return (image_size + block_size - 1) / block_size;
}

struct EncryptedBinaryHeader {
    system::ModelNumber model_number = system::ModelNumber::None;
    system::Version version{};  // 21.1.1
    std::uint32_t length = 0;
    std::uint16_t year = 2021;
    std::uint8_t month = 1;
    std::uint8_t day = 1;

    // Decodes the first 16 bytes; an unknown model number becomes None.
    static EncryptedBinaryHeader decode(std::span<const std::uint8_t, header_size> bytes);
    // The 16 header bytes as stored at the start of an image file.
    std::array<std::uint8_t, header_size> encode() const;
    friend bool operator==(const EncryptedBinaryHeader&, const EncryptedBinaryHeader&) = default;
};
// "EncryptedBinaryHeader { model_number: VelkarDroneP5, version: Version { ... }, length: ... }"
std::string to_string(const EncryptedBinaryHeader& header);

class EncryptedBinary {
public:
    EncryptedBinaryHeader header{};
    std::vector<std::uint8_t> data;  // the whole file, header included
    std::string path;                // the file it was read from
    bool loaded = false;

    // Loads the file; false when it cannot be opened or read, or holds 16 bytes or fewer.
    bool read(std::string_view path);
    // A copy of `count` blocks starting at block `index`, clipped at the end of the file;
    // empty when the block starts at or past the end.
    std::optional<std::vector<std::uint8_t>> get_data_block(std::uint16_t index,
                                                            std::uint16_t count) const;
};

}  // namespace talvex::file
