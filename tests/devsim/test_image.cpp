/*
 * Writes the image to a temporary file and then reads it back, so path() and image() stem from the
 * same bytes.
 */
#include "test_image.hpp"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "talvex/communication/detail/little_endian.hpp"

namespace devsim_test {

TestImage::TestImage(std::size_t size, std::uint32_t model_number, std::uint64_t seed) {
    char name[] = "/tmp/devsim_image_XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd >= 0) ::close(fd);
    path_ = name;
    std::vector<std::uint8_t> bytes;
    // These four bytes count towards `size`: 0x00041005 gives 05 10 04 00, and 300 bytes leave 296
    // of filler.
    talvex::communication::detail::append_le(bytes, model_number);
    while (bytes.size() < size) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        bytes.push_back(static_cast<std::uint8_t>(seed >> 56));
    }
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before read() opens it.
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
    image_.read(path_);
}

TestImage::~TestImage() { ::unlink(path_.c_str()); }

}  // namespace devsim_test
