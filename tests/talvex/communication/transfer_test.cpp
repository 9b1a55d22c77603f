/*
 * Pins the frame bytes and their checksum to literal values. A frame is two start bytes, the data
 * type, the payload length, two device codes, the payload and a two-byte CRC, so it is 8 bytes
 * longer than its payload. The lookup table and the single CRC step are checked apart from whole
 * frames, which helps to tell a checksum error from a layout error.
 */
#include "talvex/communication/transfer.hpp"

#include <gtest/gtest.h>

#include <string_view>

#include "case_name.hpp"
#include "talvex/protocol/update.hpp"

namespace talvex::communication::transfer {
namespace {

using Bytes = std::vector<std::uint8_t>;
using protocol::DataType;
using system::DeviceType;

TEST(Crc16, TableEntriesAndCheckValue) {
    EXPECT_EQ(crc16_table[0], 0x0000);
    EXPECT_EQ(crc16_table[1], 0x1021);
    EXPECT_EQ(crc16_table[2], 0x2042);
    EXPECT_EQ(crc16_table[3], 0x3063);
    EXPECT_EQ(crc16_table[254], 0x0ED1);
    EXPECT_EQ(crc16_table[255], 0x1EF0);

    // The sum starts at 0 and takes one byte at a time. 0x31C3 is the well-known CRC-16/XMODEM
    // check value for these nine digits; string_view leaves out the terminating zero, which would
    // change it.
    std::uint16_t crc = 0;
    for (char digit : std::string_view("123456789")) {
        crc = crc16_step(crc, static_cast<std::uint8_t>(digit));
    }
    EXPECT_EQ(crc, 0x31C3);
}

struct FrameCase {
    const char* name;
    DataType data_type;
    DeviceType from;
    DeviceType to;
    Bytes payload;
    Bytes frame;
};

void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.name; }

class TransferFrames : public testing::TestWithParam<FrameCase> {};

TEST_P(TransferFrames, BuildsTheExactBytes) {
    const FrameCase& c = GetParam();
    EXPECT_EQ(transfer(c.data_type, c.from, c.to, c.payload), c.frame) << c.name;
}

// The CRC is stored low byte first: for the empty payload the bytes 01 00 70 10 give 0x6CDC,
// written as DC 6C.
INSTANTIATE_TEST_SUITE_P(
    Vectors, TransferFrames,
    testing::Values(FrameCase{"empty payload",
                              DataType::Ping,
                              DeviceType::Host,
                              DeviceType::Drone,
                              {},
                              {0x0A, 0x55, 0x01, 0x00, 0x70, 0x10, 0xDC, 0x6C}},
                    FrameCase{"request for information",
                              DataType::Request,
                              DeviceType::Host,
                              DeviceType::Drone,
                              protocol::Request(DataType::Information).to_vec(),
                              {0x0A, 0x55, 0x04, 0x01, 0x70, 0x10, 0x07, 0x2E, 0x54}},
                    FrameCase{"request for the update location",
                              DataType::Request,
                              DeviceType::Host,
                              DeviceType::Drone,
                              protocol::Request(DataType::UpdateLocation).to_vec(),
                              {0x0A, 0x55, 0x04, 0x01, 0x70, 0x10, 0x09, 0xE0, 0xB5}}),
    talvex::testing_support::CaseName());

TEST(Transfer, StartBytesInThePayloadAreCopiedUnescaped) {
    const Bytes payload = {0x0A, 0x55, 0x0A};
    const Bytes frame = transfer(DataType::Update, DeviceType::Host, DeviceType::Drone, payload);
    // Three payload bytes give 11 in all. The size is asserted first because the iterator
    // arithmetic below needs a frame of that length.
    ASSERT_EQ(frame.size(), payload.size() + 8);
    EXPECT_EQ(Bytes(frame.begin() + 6, frame.end() - 2), payload);
    EXPECT_EQ(frame[3], payload.size());
}

TEST(Transfer, PayloadTooLongForTheLengthByteGivesNoFrame) {
    // The length field is one byte, so 255 is the longest payload and 255 + 8 = 263 the longest
    // frame. One byte more yields an empty vector, which a caller has to check for.
    EXPECT_EQ(transfer(DataType::Update, DeviceType::Host, DeviceType::Drone, Bytes(255, 1)).size(),
              263u);
    EXPECT_TRUE(
        transfer(DataType::Update, DeviceType::Host, DeviceType::Drone, Bytes(256, 1)).empty());
}

TEST(AddCrc16, StartBytesAreNotCovered) {
    Bytes with_start = {0x0A, 0x55, 0x04, 0x01, 0x70, 0x10, 0x07};
    Bytes other_start = {0x00, 0xFF, 0x04, 0x01, 0x70, 0x10, 0x07};
    add_crc16(with_start);
    add_crc16(other_start);
    EXPECT_EQ(Bytes(with_start.end() - 2, with_start.end()), (Bytes{0x2E, 0x54}));
    EXPECT_EQ(Bytes(other_start.end() - 2, other_start.end()), (Bytes{0x2E, 0x54}));

    // With nothing after the start bytes the sum keeps its initial 0, yet two bytes are still
    // appended.
    Bytes bare_start = {0x0A, 0x55};
    add_crc16(bare_start);
    EXPECT_EQ(bare_start, (Bytes{0x0A, 0x55, 0x00, 0x00}));
}

}  // namespace
}  // namespace talvex::communication::transfer
