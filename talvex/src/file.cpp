/*
 * Loads a binary file that opens with a fixed header and hands it out in blocks. read() takes the
 * whole file into data, decodes the header from its first bytes and only then marks the object
 * loaded. The header stays in data, so get_data_block() counts its blocks from the start of the
 * file. encode() writes the same field layout that decode() reads.
 */
#include "talvex/file.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "talvex/communication/detail/little_endian.hpp"

namespace talvex::file {
namespace {

using communication::detail::append_le;
using communication::detail::read_le;

struct FileCloser {
    // unique_ptr calls this only for a non-null pointer, so a failed fopen does not reach fclose.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Appends the whole file to `out`; false if it cannot be opened or a read fails (a folder fails
// at its first read).
bool read_whole_file(const std::string& path, std::vector<std::uint8_t>& out) {
    const FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    std::array<std::uint8_t, 64 * 1024> chunk{};
    while (true) {
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file.get());
        out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
        // A short read means end of file or an error, and ferror tells which. A file of exactly
        // 65536 bytes takes a second read, which gets 0.
        if (got < chunk.size()) return std::ferror(file.get()) == 0;
    }
}

}  // namespace

EncryptedBinaryHeader EncryptedBinaryHeader::decode(
    std::span<const std::uint8_t, header_size> bytes) {
    EncryptedBinaryHeader header;
    // A model code outside the known list becomes None, so encode() would then write 0 and not the
    // code that was read.
    header.model_number = system::model_number_from_u32(read_le<std::uint32_t>(bytes, 0))
                              .value_or(system::ModelNumber::None);
    header.version = system::Version::from_u32(read_le<std::uint32_t>(bytes, 4));
    header.length = read_le<std::uint32_t>(bytes, 8);
    header.year = read_le<std::uint16_t>(bytes, 12);
    header.month = bytes[14];
    header.day = bytes[15];
    return header;
}

std::array<std::uint8_t, header_size> EncryptedBinaryHeader::encode() const {
    std::vector<std::uint8_t> out;
    append_le(out, static_cast<std::uint32_t>(model_number));
    append_le(out, version.to_u32());
    append_le(out, length);
    append_le(out, year);
    out.push_back(month);
    out.push_back(day);
    // The fields add up to 4 + 4 + 4 + 2 + 1 + 1 = 16 bytes and header_size must hold them all, as
    // the copy does not check for room.
    std::array<std::uint8_t, header_size> bytes{};
    std::ranges::copy(out, bytes.begin());
    return bytes;
}

std::string to_string(const EncryptedBinaryHeader& header) {
    return "EncryptedBinaryHeader { model_number: " + system::to_string(header.model_number) +
           ", version: " + system::to_string(header.version) +
           ", length: " + std::to_string(header.length) + ", year: " + std::to_string(header.year) +
           ", month: " + std::to_string(header.month) + ", day: " + std::to_string(header.day) +
           " }";
}

bool EncryptedBinary::read(std::string_view path) {
    *this = EncryptedBinary{};
    if (!read_whole_file(std::string(path), data) || data.size() <= header_size) return false;
    header = EncryptedBinaryHeader::decode(
        std::span<const std::uint8_t, header_size>(data.data(), header_size));
    this->path = path;
    loaded = true;
    return true;
}

std::optional<std::vector<std::uint8_t>> EncryptedBinary::get_data_block(
    std::uint16_t index, std::uint16_t count) const {
    const std::size_t start = std::size_t{index} * block_size;
    // Only a start at or past the end gives nothing. A range that runs over the end is cut short,
    // and a count of 0 gives an empty vector.
    if (start >= data.size()) return std::nullopt;
    const std::size_t end = std::min(start + std::size_t{count} * block_size, data.size());
    return std::vector<std::uint8_t>(data.begin() + static_cast<std::ptrdiff_t>(start),
                                     data.begin() + static_cast<std::ptrdiff_t>(end));
}

}  // namespace talvex::file
