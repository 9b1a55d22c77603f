// Arbitrary image files through the header decoder, its text form and the block cutting: every
// block comes back inside the file, and the blocks put together give the file again.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "talvex/file.hpp"

namespace {

using namespace talvex;

constexpr std::size_t max_block_index = 0xFFFF;

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider input(bytes, size);
    const auto index = input.ConsumeIntegral<std::uint16_t>();
    const auto count = input.ConsumeIntegral<std::uint16_t>();

    file::EncryptedBinary image;
    image.data = input.ConsumeRemainingBytes<std::uint8_t>();
    if (image.data.size() >= file::header_size) {
        image.header =
            file::EncryptedBinaryHeader::decode(std::span(image.data).first<file::header_size>());
        require(!file::to_string(image.header).empty());
    }

    const std::size_t start = std::size_t{index} * file::block_size;
    const auto block = image.get_data_block(index, count);
    require(block.has_value() == (start < image.data.size()));
    if (block) {
        require(block->size() <= std::size_t{count} * file::block_size);
        require(block->size() <= image.data.size() - start);
    }

    // Two blocks per message, as the transfer sends them, from the first block to the end.
    std::vector<std::uint8_t> joined;
    for (std::size_t next = 0; next <= max_block_index; next += 2) {
        const auto pair = image.get_data_block(static_cast<std::uint16_t>(next), 2);
        if (!pair) break;
        joined.insert(joined.end(), pair->begin(), pair->end());
    }
    require(joined == image.data || image.data.size() > (max_block_index + 1) * file::block_size);
    return 0;
}
