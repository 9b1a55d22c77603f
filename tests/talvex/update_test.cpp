/*
 * Checks how update protocol payloads are read into structures and written back as bytes. The
 * information tests start from one valid payload and overwrite a few bytes, so each result can be
 * traced to the bytes that changed. The serialising table compares finished byte strings, and the
 * last test reads an update and writes it again.
 */
#include "talvex/protocol/update.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "case_name.hpp"

namespace talvex::protocol {
namespace {

using Bytes = std::vector<std::uint8_t>;
using system::ModelNumber;
using system::ModeUpdate;

// Byte 0 is the mode, bytes 1 to 4 the model 0x00041005 and bytes 5 to 8 the version 0x15010001,
// both least significant byte first. Bytes 9 and 10 are the year, 0x07E5 or 2021, followed by
// month and day.
const Bytes information_bytes = {0x01, 0x05, 0x10, 0x04, 0x00, 0x01, 0x00,
                                 0x01, 0x15, 0xE5, 0x07, 0x01, 0x01};

// Takes its input by value, so the shared payload stays unchanged. It overwrites without growing,
// so offset plus the replacement's size must not exceed the size of bytes.
Bytes with_bytes(Bytes bytes, std::size_t offset, const Bytes& replacement) {
    std::ranges::copy(replacement, bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return bytes;
}

struct InformationCase {
    const char* name;
    Bytes payload;
    ModeUpdate mode;
    ModelNumber model;
};

void PrintTo(const InformationCase& c, std::ostream* out) { *out << c.name; }

class InformationParsing : public testing::TestWithParam<InformationCase> {};

TEST_P(InformationParsing, MapsModeAndModelAndKeepsTheRest) {
    const Information information = Information::parse(GetParam().payload);
    EXPECT_EQ(information.mode_update, GetParam().mode) << GetParam().name;
    EXPECT_EQ(information.model_number, GetParam().model) << GetParam().name;
    // Version and date are fixed here because the rows replace bytes 0 to 4 at most. A row that
    // touches later bytes would need its own expected values.
    EXPECT_EQ(information.version, system::Version::from_u32(0x15010001));
    EXPECT_EQ(information.year, 2021);
    EXPECT_EQ(information.month, 1);
    EXPECT_EQ(information.day, 1);
}

// The unknown model bytes read as 0x0003100B, one past QuessaDroneP10. An unknown model or mode
// becomes None and leaves the other fields intact, so parsing does not reject the payload.
INSTANTIATE_TEST_SUITE_P(
    Vectors, InformationParsing,
    testing::Values(InformationCase{"as sent", information_bytes, ModeUpdate::Ready,
                                    ModelNumber::VelkarDroneP5},
                    InformationCase{"unknown model",
                                    with_bytes(information_bytes, 1, {0x0B, 0x10, 0x03, 0x00}),
                                    ModeUpdate::Ready, ModelNumber::None},
                    InformationCase{"unknown mode", with_bytes(information_bytes, 0, {0x09}),
                                    ModeUpdate::None, ModelNumber::VelkarDroneP5},
                    InformationCase{"last mode", with_bytes(information_bytes, 0, {0x08}),
                                    ModeUpdate::EndOfType, ModelNumber::VelkarDroneP5}),
    talvex::testing_support::CaseName());

TEST(Information, DatesAreStoredUnchecked) {
    // Offset 9 is the start of the date and the four bytes run to the end of the payload: 34 12
    // reads as 0x1234, then month 13 and day 0.
    const Information information =
        Information::parse(with_bytes(information_bytes, 9, {0x34, 0x12, 13, 0}));
    EXPECT_EQ(information.year, 0x1234);
    EXPECT_EQ(information.month, 13);
    EXPECT_EQ(information.day, 0);
}

TEST(Information, StartingValuesAndTextForm) {
    // A default object already carries a version and a date, so these values alone do not show
    // that anything was parsed.
    Information information;
    EXPECT_EQ(information.version.to_u32(), 0x15010001u);
    EXPECT_EQ(to_string(information),
              "Information { mode_update: None, model_number: None, version: Version { build: 1, "
              "minor: 1, major: 21 }, year: 2021, month: 1, day: 1 }");
    information.mode_update = ModeUpdate::Ready;
    information.model_number = ModelNumber::VelkarDroneP5;
    EXPECT_EQ(to_string(information),
              "Information { mode_update: Ready, model_number: VelkarDroneP5, version: Version { "
              "build: 1, minor: 1, major: 21 }, year: 2021, month: 1, day: 1 }");
}

TEST(UpdateLocation, ParsesLittleEndianIndexAndWritesItsText) {
    // The low byte comes first: 0C 00 is 12, where the opposite order would give 3072. FF FF
    // checks the top of the 16-bit range.
    EXPECT_EQ(UpdateLocation::parse(Bytes{0x0C, 0x00}).index_block_next, 12);
    EXPECT_EQ(UpdateLocation::parse(Bytes{0xFF, 0xFF}).index_block_next, 65535);
    EXPECT_EQ(UpdateLocation{}.index_block_next, 0);
    EXPECT_EQ(to_string(UpdateLocation{12}), "UpdateLocation { index_block_next: 12 }");
}

struct SerialiseCase {
    const char* name;
    // Filled by calling to_vec while the table is built, so the test body has nothing left to do
    // but compare.
    Bytes payload;
    Bytes expected;
};

void PrintTo(const SerialiseCase& c, std::ostream* out) { *out << c.name; }

class Serialising : public testing::TestWithParam<SerialiseCase> {};

TEST_P(Serialising, GivesThePayload) { EXPECT_EQ(GetParam().payload, GetParam().expected); }

// Index 0x0102 has two different bytes, so 02 01 proves the order. An empty update is still two
// bytes long because the index is written even without data, and a request is a single byte.
INSTANTIATE_TEST_SUITE_P(
    Vectors, Serialising,
    testing::Values(
        SerialiseCase{"update", Update(0x0102, {0xAA, 0xBB}).to_vec(), {0x02, 0x01, 0xAA, 0xBB}},
        SerialiseCase{"empty update", Update{}.to_vec(), {0x00, 0x00}},
        SerialiseCase{"request information", Request(DataType::Information).to_vec(), {0x07}},
        SerialiseCase{"request location", Request(DataType::UpdateLocation).to_vec(), {0x09}}),
    talvex::testing_support::CaseName());

TEST(Update, ParseAndSerialiseAreInverse) {
    // The trailing zero must survive as data, since what follows the two index bytes is kept
    // whole.
    const Bytes payload = {0x34, 0x12, 0x0A, 0x55, 0x00};
    const Update update = Update::parse(payload);
    EXPECT_EQ(update.index, 0x1234);
    EXPECT_EQ(update.data, (Bytes{0x0A, 0x55, 0x00}));
    EXPECT_EQ(update.to_vec(), payload);
}

}  // namespace
}  // namespace talvex::protocol
