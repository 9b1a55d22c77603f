/*
 * Covers an image file from its 16-byte header to the blocks cut out of it. The tests write byte
 * vectors into a temporary folder, load them with read, and compare the header, the raw data and
 * the slices from get_data_block. Block numbers count from the start of the file, header included,
 * and are 16 bits wide, which also bounds the image size. The bytes after the header repeat their
 * own offset, so a slice taken from the wrong place differs from the expected one.
 */
#include "talvex/file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "case_name.hpp"
#include "temp_folder.hpp"

namespace talvex::file {
namespace {

using Bytes = std::vector<std::uint8_t>;
using system::ModelNumber;

// Header of a VelkarDroneP5 image 21.1.1 of 2021-01-01, then `size - 16` counting bytes.
Bytes image_bytes(std::size_t size) {
    // Fields are little-endian: 05 10 04 00 is model 0x00041005, 01 00 01 15 is version 0x15010001
    // (major 21, minor 1, build 1), 00 A0 00 00 is length 40960 and E5 07 is year 2021.
    Bytes bytes = {0x05, 0x10, 0x04, 0x00, 0x01, 0x00, 0x01, 0x15,
                   0x00, 0xA0, 0x00, 0x00, 0xE5, 0x07, 0x01, 0x01};
    // Below 16 the header is cut short and nothing is counted: size 1 leaves the single byte 05.
    // The clamp keeps the start iterator inside the resized vector.
    const std::size_t header_bytes = std::min<std::size_t>(size, 16);
    bytes.resize(size);
    std::iota(bytes.begin() + static_cast<std::ptrdiff_t>(header_bytes), bytes.end(),
              static_cast<std::uint8_t>(header_bytes));
    return bytes;
}

// Half-open range; from <= to <= bytes.size() must hold, or the iterators leave the vector.
Bytes slice(const Bytes& bytes, std::size_t from, std::size_t to) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

TEST(EncryptedBinaryHeader, DecodesEveryField) {
    // A span of fixed extent 16 must be built from exactly 16 bytes, so the image is only a header
    // here.
    const Bytes bytes = image_bytes(16);
    const auto header = EncryptedBinaryHeader::decode(std::span<const std::uint8_t, 16>(bytes));
    EXPECT_EQ(header.model_number, ModelNumber::VelkarDroneP5);
    EXPECT_EQ(header.version, system::Version::from_u32(0x15010001));
    EXPECT_EQ(header.length, 40960u);
    EXPECT_EQ(header.year, 2021);
    EXPECT_EQ(header.month, 1);
    EXPECT_EQ(header.day, 1);
    const auto encoded = header.encode();
    EXPECT_EQ(Bytes(encoded.begin(), encoded.end()), bytes);
}

TEST(EncryptedBinaryHeader, TextForm) {
    EncryptedBinaryHeader header;
    header.model_number = ModelNumber::VelkarDroneP5;
    header.version = system::Version::from_u32(0x15010003);
    header.length = 40960;
    header.month = 5;
    header.day = 12;
    EXPECT_EQ(to_string(header),
              "EncryptedBinaryHeader { model_number: VelkarDroneP5, version: Version { build: 3, "
              "minor: 1, major: 21 }, length: 40960, year: 2021, month: 5, day: 12 }");
}

TEST(EncryptedBinary, StartingValues) {
    const EncryptedBinary image;
    EXPECT_EQ(image.header.model_number, ModelNumber::None);
    EXPECT_EQ(image.header.version.to_u32(), 0x15010001u);
    EXPECT_EQ(image.header.length, 0u);
    EXPECT_EQ(image.header.year, 2021);
    EXPECT_EQ(image.header.month, 1);
    EXPECT_EQ(image.header.day, 1);
    EXPECT_TRUE(image.data.empty());
    EXPECT_FALSE(image.loaded);
}

TEST(EncryptedBinary, UnknownModelStillLoads) {
    const testing_support::TempFolder folder;
    // The header still says 40960 while the file has 40 bytes. The load succeeds all the same, so
    // the length field is not held against the file size.
    Bytes bytes = image_bytes(40);
    // The model code becomes 0x00000005, which decodes to None; the raw bytes in data still keep
    // the 5.
    bytes[0] = 5;
    bytes[1] = 0;
    bytes[2] = 0;
    EncryptedBinary image;
    ASSERT_TRUE(image.read(folder.write("unknown.bin", bytes)));
    EXPECT_EQ(image.header.model_number, ModelNumber::None);
    EXPECT_TRUE(image.loaded);
    EXPECT_EQ(image.data, bytes);
}

struct RefusalCase {
    const char* name;
    bool is_folder;
    std::size_t size;  // for a file
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class EncryptedBinaryRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(EncryptedBinaryRefusals, ReadFailsAndKeepsStartingHeader) {
    const testing_support::TempFolder folder;
    // Later assignments win: a missing file by default, the folder itself if flagged, a written
    // file when the size is above 0.
    std::string path = (folder.path() / "missing.bin").string();
    if (GetParam().is_folder) path = folder.path().string();
    if (GetParam().size > 0) path = folder.write("short.bin", image_bytes(GetParam().size));

    EncryptedBinary image;
    image.header.year = 1999;  // read starts from a fresh object
    EXPECT_FALSE(image.read(path));
    EXPECT_FALSE(image.loaded);
    EXPECT_EQ(image.header, EncryptedBinaryHeader{});
}

// A bare 16-byte header is refused, so the shortest file that loads has 17 bytes.
INSTANTIATE_TEST_SUITE_P(Files, EncryptedBinaryRefusals,
                         testing::Values(RefusalCase{"missing", false, 0},
                                         RefusalCase{"folder", true, 0},
                                         RefusalCase{"header only", false, 16},
                                         RefusalCase{"one byte", false, 1}),
                         talvex::testing_support::CaseName());

struct BlockCase {
    std::size_t file_size;
    std::uint16_t index;
    std::uint16_t count;
    std::optional<std::pair<std::size_t, std::size_t>> range;  // expected bytes [from, to)
};

void PrintTo(const BlockCase& c, std::ostream* out) {
    *out << c.file_size << " bytes, block " << c.index << " count " << c.count;
}

class DataBlocks : public testing::TestWithParam<BlockCase> {};

// The start is index * 16 and the end is clipped to the file: 17 bytes, block 1, count 2 gives the
// range 16 to 17. A start at or past the end gives nullopt (96 bytes, block 6), whereas count 0
// inside the file gives a block that is present but empty.
TEST_P(DataBlocks, CopiesClippedBlocksCountedFromTheFileStart) {
    const BlockCase& c = GetParam();
    const testing_support::TempFolder folder;
    const Bytes bytes = image_bytes(c.file_size);
    EncryptedBinary image;
    ASSERT_TRUE(image.read(folder.write("image.bin", bytes)));

    const auto block = image.get_data_block(c.index, c.count);
    ASSERT_EQ(block.has_value(), c.range.has_value());
    if (c.range) {
        EXPECT_EQ(*block, slice(bytes, c.range->first, c.range->second));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, DataBlocks,
    testing::Values(BlockCase{17, 0, 2, {{0, 17}}}, BlockCase{17, 1, 2, {{16, 17}}},
                    BlockCase{17, 2, 2, std::nullopt}, BlockCase{96, 5, 2, {{80, 96}}},
                    BlockCase{96, 6, 2, std::nullopt}, BlockCase{96, 2, 2, {{32, 64}}},
                    BlockCase{96, 3, 0, {{48, 48}}}, BlockCase{96, 65535, 2, std::nullopt}),
    [](const testing::TestParamInfo<BlockCase>& info) {
        const BlockCase& c = info.param;
        return std::to_string(c.file_size) + "_bytes_block_" + std::to_string(c.index) + "_count_" +
               std::to_string(c.count);
    });

// 65536 indexes times 16 bytes is 1048576, and that bound is exclusive. block_count rounds up, so
// 17 bytes need 2 blocks.
TEST(ImageSize, SixteenBitBlockIndexesLimitTheImage) {
    EXPECT_EQ(max_image_size, 1'048'576u);
    EXPECT_TRUE(is_addressable(1'048'575));
    EXPECT_FALSE(is_addressable(1'048'576));
    EXPECT_EQ(block_count(17), 2u);
    EXPECT_EQ(block_count(96), 6u);
}

}  // namespace
}  // namespace talvex::file
