#include "inspect.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "talvex/communication/detail/little_endian.hpp"
#include "talvex/file.hpp"

namespace fwinfo {
namespace {

namespace fs = std::filesystem;
using talvex::file::EncryptedBinary;

std::string hex32(std::uint32_t value) {
    char text[11];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

std::string model_line(const EncryptedBinary& image) {
    const auto stored = talvex::communication::detail::read_le<std::uint32_t>(image.data, 0);
    if (!talvex::system::model_number_from_u32(stored) || stored == 0) {
        return "  for: no known model (" + hex32(stored) +
               "); the updater matches it to no device\n";
    }
    return "  for: " + talvex::system::to_string(image.header.model_number) + " (" + hex32(stored) +
           ")\n";
}

std::string describe(const EncryptedBinary& image) {
    const std::size_t size = image.data.size();
    return "  " + to_string(image.header) + "\n" + "  size: " + std::to_string(size) + " bytes, " +
           std::to_string(talvex::file::block_count(size)) + " blocks of " +
           std::to_string(talvex::file::block_size) + " bytes\n" + model_line(image);
}

}  // namespace

std::variant<Described, Refused> inspect(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status)) return Refused{"missing: no such file"};
    if (fs::is_directory(status)) return Refused{"a folder, not an image file"};

    if (!std::ifstream(path, std::ios::binary)) {
        return Refused{std::string("unreadable: ") + std::strerror(errno)};
    }
    const auto size = fs::file_size(path, error);
    if (!error && size <= talvex::file::header_size) {
        return Refused{"too small: " + std::to_string(size) +
                       " bytes; an image is a 16-byte header and at least one byte more"};
    }
    // Checked before reading so that a huge file is never loaded.
    if (!error && !talvex::file::is_addressable(size)) {
        return Refused{"too large: " + std::to_string(size) + " bytes; images of " +
                       std::to_string(talvex::file::max_image_size) +
                       " bytes or more cannot be addressed with 16-bit block indexes, so the "
                       "updater skips them"};
    }
    EncryptedBinary image;
    if (!image.read(path)) return Refused{"unreadable: the file could not be read whole"};
    return Described{describe(image)};
}

}  // namespace fwinfo
