/*
 * Delivers chosen 16-byte blocks of a made-up image to the store, then checks the verdict, the
 * number of blocks taken and the first one missing. Deliveries are cut from the same image that
 * the store compares against, so a row sends bytes to the wrong place just by giving two different
 * block numbers.
 */
#include "received_image.hpp"

#include <gtest/gtest.h>

#include <numeric>

namespace devsim {
namespace {

// Byte i is i + 1, wrapping to 0 after 255, so in the sizes used here, at most 64, no two bytes
// are equal and a misplaced block shows.
std::vector<std::uint8_t> image_of(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
    return bytes;
}

// Cuts off at the image's end: from 40 bytes, blocks 2 and 3 give the 8 bytes from offset 32. The
// span points into `image`, which must outlive it.
std::span<const std::uint8_t> blocks(const std::vector<std::uint8_t>& image, std::size_t first,
                                     std::size_t count) {
    const auto start = std::min(first * 16, image.size());
    return std::span(image).subspan(start, std::min(count * 16, image.size() - start));
}

struct Delivery {
    std::uint16_t index;
    std::size_t first_block;  // where in the image the bytes come from
    std::size_t count;
};

struct StoreCase {
    std::string name;
    std::size_t image_size;
    std::vector<Delivery> deliveries;
    std::string verdict;
    friend void PrintTo(const StoreCase& row, std::ostream* out) { *out << row.name; }
};

class ReceivedImageCompare : public testing::TestWithParam<StoreCase> {};

TEST_P(ReceivedImageCompare, JudgesByteForByte) {
    const auto& row = GetParam();
    const auto image = image_of(row.image_size);
    ReceivedImage received(image);
    for (const auto& d : row.deliveries)
        received.store(d.index, blocks(image, d.first_block, d.count));
    EXPECT_EQ(received.compare().text, row.verdict);
    EXPECT_EQ(received.compare().passed, row.verdict.starts_with("PASS"));
}

// In WrongPlace, block 3 begins with 0x31 (offset 48) but lands at index 2, where 0x21 (offset 32)
// belongs. In PastTheEndDropped, index 65535 carries two blocks: if the second wrapped to index 0,
// it would overwrite block 0 with other bytes and the match would fail.
INSTANTIATE_TEST_SUITE_P(
    Deliveries, ReceivedImageCompare,
    testing::Values(StoreCase{"Whole",
                              40,
                              {{0, 0, 2}, {2, 2, 2}},
                              "PASS: all 40 bytes (3 blocks) match the image"},
                    StoreCase{"OneBlockMissing",
                              64,
                              {{0, 0, 2}, {3, 3, 1}},
                              "FAIL: received 3 of 4 blocks; block 2 is missing"},
                    StoreCase{"WrongPlace",
                              64,
                              {{0, 0, 2}, {2, 3, 1}, {3, 2, 1}},
                              "FAIL: byte 32 is 0x31 where the image holds 0x21"},
                    StoreCase{"ShortLastBlockMissing",
                              17,
                              {{0, 0, 1}},
                              "FAIL: received 1 of 2 blocks; block 1 is missing"},
                    StoreCase{"PastTheEndDropped",
                              32,
                              {{0, 0, 2}, {2, 0, 2}, {65535, 0, 2}},
                              "PASS: all 32 bytes (2 blocks) match the image"}),
    [](const auto& info) { return info.param.name; });

// 40 bytes make 3 blocks, so of two blocks stored at index 2 one counts, and at index 3 none. The
// bytes belong to blocks 0 and 1, so the count goes by place, not content.
TEST(ReceivedImageStore, CountsOnlyBlocksInsideTheImage) {
    const auto image = image_of(40);
    ReceivedImage received(image);
    EXPECT_EQ(received.store(2, blocks(image, 0, 2)), 1U);
    EXPECT_EQ(received.store(3, blocks(image, 0, 2)), 0U);
    EXPECT_EQ(received.first_missing(), 0);
}

// Index 9 lies outside the 3 blocks, yet its delivery must still count as something having
// arrived.
TEST(ReceivedImageStore, ExpectingNothingFailsOnceAnythingArrived) {
    const auto image = image_of(40);
    ReceivedImage received(image);
    EXPECT_TRUE(expect_untouched(received).passed);
    received.store(9, blocks(image, 0, 1));
    EXPECT_FALSE(expect_untouched(received).passed);
}

}  // namespace
}  // namespace devsim
