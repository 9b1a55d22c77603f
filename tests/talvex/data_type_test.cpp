/*
 * Checks the conversion from a raw byte to a DataType and its name. Listed codes keep their value,
 * and unlisted ones collapse to None. Single bytes with expected names come first, then bytes
 * outside the listed ranges, and at the end a sweep over all 256 values compares the conversion
 * with a table of ranges. A new code therefore has to be added to that table and to the total.
 */
#include "talvex/protocol/data_type.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace talvex::protocol {
namespace {

struct DataTypeCase {
    std::uint8_t byte;
    DataType type;
    const char* name;
};

// The int conversion prints a number; a uint8_t would go to the stream as a character.
void PrintTo(const DataTypeCase& c, std::ostream* out) { *out << int{c.byte}; }

class DataTypeConversion : public testing::TestWithParam<DataTypeCase> {};

TEST_P(DataTypeConversion, ByteGivesTypeAndName) {
    const DataType type = data_type_from_u8(GetParam().byte);
    EXPECT_EQ(type, GetParam().type);
    EXPECT_EQ(to_string(type), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, DataTypeConversion,
    testing::Values(DataTypeCase{0x04, DataType::Request, "Request"},
                    DataTypeCase{0x07, DataType::Information, "Information"},
                    DataTypeCase{0x08, DataType::Update, "Update"},
                    DataTypeCase{0x09, DataType::UpdateLocation, "UpdateLocation"},
                    DataTypeCase{0x0A, DataType::Encrypt, "Encrypt"},
                    DataTypeCase{0x1F, DataType::Battle, "Battle"},
                    DataTypeCase{0xA2, DataType::InformationAssembledForByBlocks,
                                 "InformationAssembledForByBlocks"},
                    DataTypeCase{0xD8, DataType::NavigationTargetEcef, "NavigationTargetEcef"},
                    DataTypeCase{0xDB, DataType::GpsRtkExtendedRawMeasurementData,
                                 "GpsRtkExtendedRawMeasurementData"},
                    DataTypeCase{0x00, DataType::None, "None"}),
    [](const testing::TestParamInfo<DataTypeCase>& info) {
        // GoogleTest wants unique names made of letters, digits and underscores, so the byte goes
        // into the name: 0x04 becomes byte_4_Request.
        return "byte_" + std::to_string(int{info.param.byte}) + "_" + info.param.name;
    });

// Apart from 0xFF these bytes touch the ends of the listed ranges, where an off-by-one would show:
// 0x18 follows 0x17, 0x1E precedes 0x1F, and 0xD7 is the gap between 0xD6 and 0xD8.
INSTANTIATE_TEST_SUITE_P(
    OutsideTheCatalogue, DataTypeConversion,
    testing::Values(
        DataTypeCase{0x18, DataType::None, "None"}, DataTypeCase{0x1E, DataType::None, "None"},
        DataTypeCase{0x24, DataType::None, "None"}, DataTypeCase{0x2F, DataType::None, "None"},
        DataTypeCase{0x32, DataType::None, "None"}, DataTypeCase{0x46, DataType::None, "None"},
        DataTypeCase{0x56, DataType::None, "None"}, DataTypeCase{0x64, DataType::None, "None"},
        DataTypeCase{0x72, DataType::None, "None"}, DataTypeCase{0x89, DataType::None, "None"},
        DataTypeCase{0x96, DataType::None, "None"}, DataTypeCase{0xA3, DataType::None, "None"},
        DataTypeCase{0xCF, DataType::None, "None"}, DataTypeCase{0xD7, DataType::None, "None"},
        DataTypeCase{0xDC, DataType::None, "None"}, DataTypeCase{0xFF, DataType::None, "None"}),
    [](const testing::TestParamInfo<DataTypeCase>& info) {
        return "byte_" + std::to_string(int{info.param.byte}) + "_" + info.param.name;
    });

// The catalogue is exactly the twelve runs of codes; every name is distinct.
TEST(DataTypeCatalogue, SeventyEightCodesInTwelveRuns) {
    // Both ends are inclusive; the sizes 24 + 5 + 2 + 6 + 6 + 4 + 2 + 9 + 6 + 3 + 7 + 4 add up to
    // 78.
    const std::vector<std::pair<unsigned, unsigned>> runs = {
        {0x00, 0x17}, {0x1F, 0x23}, {0x30, 0x31}, {0x40, 0x45}, {0x50, 0x55}, {0x60, 0x63},
        {0x70, 0x71}, {0x80, 0x88}, {0x90, 0x95}, {0xA0, 0xA2}, {0xD0, 0xD6}, {0xD8, 0xDB}};
    std::set<std::string> names;
    // The counter has to be wider than a byte: a uint8_t would wrap from 255 to 0 and the loop
    // would not end.
    for (unsigned byte = 0; byte < 256; ++byte) {
        const bool in_run = std::ranges::any_of(
            runs, [&](const auto& run) { return byte >= run.first && byte <= run.second; });
        const DataType type = data_type_from_u8(static_cast<std::uint8_t>(byte));
        EXPECT_EQ(static_cast<unsigned>(type), in_run ? byte : 0u) << byte;
        // A set drops repeats, so two listed codes with the same text would leave fewer than 78
        // names.
        if (in_run) names.insert(to_string(type));
    }
    EXPECT_EQ(names.size(), 78u);
}

}  // namespace
}  // namespace talvex::protocol
