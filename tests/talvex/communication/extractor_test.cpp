/*
 * Checks that values come out low byte first, and that a read too long for what is left yields
 * zero without moving the position.
 */
#include "talvex/communication/extractor.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace talvex::communication::extractor {
namespace {

TEST(Extractor, HandsOutSuccessiveLittleEndianValues) {
    std::vector<std::uint8_t> bytes = {0x0A, 0x00, 0x14, 0x00, 0x01};
    Extractor extractor(bytes);
    bytes.assign(bytes.size(), 0xEE);  // the extractor reads its own copy
    EXPECT_EQ(extractor.get_u16(), 10);
    EXPECT_EQ(extractor.get_u16(), 20);
    EXPECT_EQ(extractor.get_u8(), 1);
    EXPECT_EQ(extractor.position(), 5u);
}

TEST(Extractor, ReadThatDoesNotFitGivesZeroAndKeepsPosition) {
    const std::vector<std::uint8_t> bytes = {0x01, 0x02, 0x03};
    Extractor extractor(bytes);
    EXPECT_EQ(extractor.get_u16(), 0x0201);
    // One byte is left, so the two-byte read fails as a whole: the position stays at 2 and the
    // next get_u8 still finds 0x03.
    EXPECT_EQ(extractor.get_u16(), 0);
    EXPECT_EQ(extractor.position(), 2u);
    EXPECT_EQ(extractor.get_u8(), 0x03);
    EXPECT_EQ(extractor.get_u8(), 0);
    EXPECT_EQ(extractor.position(), 3u);

    Extractor empty(std::span<const std::uint8_t>{});
    EXPECT_EQ(empty.get_u16(), 0);
    EXPECT_EQ(empty.get_u8(), 0);
}

}  // namespace
}  // namespace talvex::communication::extractor
