/*
 * Checks the conversions between raw numbers and the model, device type, update mode and version
 * types, along with their text forms. Small tables cover chosen values and their near misses,
 * while loops sweep the model number ranges and the full byte range of device types. An unknown
 * model number or name must give an empty optional, whereas an unknown device type or mode byte
 * must fall back to None.
 */
#include "talvex/system.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>

namespace talvex::system {
namespace {

struct ModelCase {
    std::uint32_t value;
    std::optional<ModelNumber> model;
};

void PrintTo(const ModelCase& c, std::ostream* out) { *out << std::hex << c.value; }

class ModelNumberConversion : public testing::TestWithParam<ModelCase> {};

TEST_P(ModelNumberConversion, AcceptsOnlyTableValues) {
    EXPECT_EQ(model_number_from_u32(GetParam().value), GetParam().model);
}

// Zero must give a present ModelNumber::None, not an empty optional. The last value is
// VelkarDroneP5 with a bit set in the top byte, so a conversion that ignored that byte would fail
// here.
INSTANTIATE_TEST_SUITE_P(
    Table, ModelNumberConversion,
    testing::Values(ModelCase{0x00041005, ModelNumber::VelkarDroneP5},
                    ModelCase{0x00000000, ModelNumber::None},
                    ModelCase{0x0003100A, ModelNumber::QuessaDroneP10},
                    ModelCase{0x00073200, ModelNumber::LumvikBleClientP0},
                    ModelCase{0x0009A006, ModelNumber::PavixTesterP6},
                    ModelCase{0x0003100B, std::nullopt},  // one past QuessaDroneP10
                    ModelCase{0x00073201, std::nullopt},  // one past LumvikBleClientP0
                    ModelCase{0x00000005, std::nullopt}, ModelCase{0x01041005, std::nullopt}),
    [](const testing::TestParamInfo<ModelCase>& info) {
        // Hex without padding still gives each row its own name: 0x00041005 becomes value_0x41005.
        std::ostringstream name;
        name << "value_0x" << std::hex << info.param.value;
        return name.str();
    });

TEST(ModelNumber, NamesRoundTripForEveryModel) {
    int known = 0;
    // Every family, device type and variant byte the table can hold.
    for (std::uint32_t family : {3u, 4u, 7u, 8u, 9u}) {
        for (std::uint32_t type = 0; type < 256; ++type) {
            for (std::uint32_t variant = 0; variant < 16; ++variant) {
                // Family 4, type 0x10 and variant 5 give 0x00041005, the value of VelkarDroneP5.
                const std::uint32_t value = family << 16 | type << 8 | variant;
                const auto model = model_number_from_u32(value);
                if (!model) continue;
                ++known;
                // Both sides are optionals, so a name that cannot be looked up fails the
                // comparison instead of being dereferenced.
                EXPECT_EQ(model_number_from_name(to_string(*model)), model) << value;
            }
        }
    }
    // The count catches a model lost from or added to the swept ranges, which the skip above would
    // hide. None is zero and no family in the loop is, so it is not counted.
    EXPECT_EQ(known, 45);  // and None: 46 values
    EXPECT_EQ(to_string(ModelNumber::None), "None");
    EXPECT_EQ(to_string(ModelNumber::LumvikBleServerP2), "LumvikBleServerP2");
    EXPECT_EQ(model_number_from_name("VelkarDroneP8"), std::nullopt);
}

// 0x00041005 is laid out as 05 10 04 00, which puts the device type 0x10 at index 1.
TEST(ModelNumber, BytesLeastSignificantFirstAndDeviceTypeInByteOne) {
    const auto bytes = to_array(ModelNumber::VelkarDroneP5);
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 4>{0x05, 0x10, 0x04, 0x00}));
    EXPECT_EQ(device_type_from_u8(bytes[1]), DeviceType::Drone);
    EXPECT_EQ(device_type_from_u8(to_array(ModelNumber::LumvikMonitorP5)[1]), DeviceType::Monitor);
}

TEST(DeviceType, ExactlyEighteenCodes) {
    const std::array<std::uint8_t, 18> codes = {0x00, 0x10, 0x20, 0x30, 0x31, 0x32,
                                                0x33, 0x40, 0x70, 0x80, 0x81, 0x82,
                                                0xA0, 0xA1, 0xA2, 0xA3, 0xFE, 0xFF};
    // The counter is wider than a byte because a std::uint8_t would wrap from 255 to 0 and the
    // loop would not end.
    for (unsigned byte = 0; byte < 256; ++byte) {
        const bool listed = std::ranges::find(codes, byte) != codes.end();
        EXPECT_EQ(is_device_type_code(static_cast<std::uint8_t>(byte)), listed) << byte;
        const auto expected = listed ? static_cast<DeviceType>(byte) : DeviceType::None;
        EXPECT_EQ(device_type_from_u8(static_cast<std::uint8_t>(byte)), expected) << byte;
    }
    // These lie right beside listed codes: after 0x33, after 0x70 and before 0xFE.
    EXPECT_EQ(device_type_from_u8(0x34), DeviceType::None);
    EXPECT_EQ(device_type_from_u8(0x71), DeviceType::None);
    EXPECT_EQ(device_type_from_u8(0xFD), DeviceType::None);
    EXPECT_EQ(static_cast<std::uint8_t>(device_type_from_u8(0xFE)), 0xFE);
}

struct ModeCase {
    std::uint8_t byte;
    ModeUpdate mode;
    const char* name;
};

// Widened to int because a stream would print a std::uint8_t as a character.
void PrintTo(const ModeCase& c, std::ostream* out) { *out << int{c.byte}; }

class ModeUpdateConversion : public testing::TestWithParam<ModeCase> {};

TEST_P(ModeUpdateConversion, KnownBytesKeepTheirModeOthersGiveNone) {
    EXPECT_EQ(mode_update_from_u8(GetParam().byte), GetParam().mode);
    EXPECT_EQ(to_string(mode_update_from_u8(GetParam().byte)), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ModeUpdateConversion,
    testing::Values(ModeCase{0, ModeUpdate::None, "None"}, ModeCase{1, ModeUpdate::Ready, "Ready"},
                    ModeCase{2, ModeUpdate::Update, "Update"},
                    ModeCase{3, ModeUpdate::Complete, "Complete"},
                    ModeCase{4, ModeUpdate::Failed, "Failed"},
                    ModeCase{5, ModeUpdate::NotAvailable, "NotAvailable"},
                    ModeCase{6, ModeUpdate::RunApplication, "RunApplication"},
                    ModeCase{7, ModeUpdate::NotRegistered, "NotRegistered"},
                    ModeCase{8, ModeUpdate::EndOfType, "EndOfType"},
                    ModeCase{9, ModeUpdate::None, "None"}, ModeCase{255, ModeUpdate::None, "None"}),
    [](const testing::TestParamInfo<ModeCase>& info) {
        // The byte has to be in the name, since 0, 9 and 255 share the mode name None and test
        // names must be unique.
        return "byte_" + std::to_string(int{info.param.byte}) + "_" + info.param.name;
    });

TEST(Version, PackedWordAndTextForms) {
    // The top byte 0x15 is major 21, the next byte is minor 1 and the low half is build 1. In the
    // same way 0x1503001C below reads as 21, 3 and 28.
    const Version version = Version::from_u32(0x15010001);
    EXPECT_EQ(version.major, 21);
    EXPECT_EQ(version.minor, 1);
    EXPECT_EQ(version.build, 1);
    EXPECT_EQ(version, Version{});
    // Packing must restore the word bit for bit, here with the top bit set and a build number that
    // fills both low bytes.
    EXPECT_EQ(Version::from_u32(0xFE03BEEF).to_u32(), 0xFE03BEEFu);
    EXPECT_EQ(to_string(Version::from_u32(0x1503001C)),
              "Version { build: 28, minor: 3, major: 21 }");
    EXPECT_EQ(to_dotted_string(Version::from_u32(0x1503001C)), "21.3.28");
}

}  // namespace
}  // namespace talvex::system
