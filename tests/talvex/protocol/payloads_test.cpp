/*
 * Checks how received payload bytes become typed records. Whole payloads go through
 * communication::handler::check, which picks the record from the data type and the payload; some
 * parse functions are then tried at different lengths, and text decoding and code conversion get
 * tables of their own. A rule that runs through the rows is that an unlisted code does not make a
 * payload fail: it turns into 0 and the other fields are kept. A wrong length, by contrast, is an
 * error in the parse functions.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "talvex/communication/handler.hpp"
#include "talvex/protocol/data.hpp"

namespace talvex::protocol {
namespace {

using Bytes = std::vector<std::uint8_t>;
using buzzer::Scale;
using command::CommandType;
using joystick::Direction;

// head is taken by value, so shared constants such as counting8 can be passed and stay unchanged.
// Calls nest to build longer payloads: concat({2}, concat(counting8, {1, 2})) is 11 bytes.
Bytes concat(Bytes head, const Bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// ---- layouts and normalisations, through the dispatcher ----

struct LayoutCase {
    const char* name;
    DataType type;
    Bytes payload;
    // Which alternative is held is part of the expectation, since one data type can lead to
    // different records: DataType::Request gives a Request for 1 byte and a RequestWithOption for
    // 5.
    Data expected;
};

// Without this overload GoogleTest would dump the raw bytes of the struct for a failing case. It
// is found through the namespace of its argument, so it has to stay beside the type.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class PayloadLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(PayloadLayout, FieldsAreReadLittleEndianAndNormalised) {
    const LayoutCase& c = GetParam();
    // length is one byte, so a row's payload must not exceed 255 bytes, or the header would
    // announce a different size from the one passed along.
    const Header header{.data_type = c.type, .length = static_cast<std::uint8_t>(c.payload.size())};
    const Data data = communication::handler::check(header, c.payload);
    // The index is compared before the value, which tells a wrong record from wrong fields.
    // std::get throws on another alternative, so the error text is fetched only when an
    // ErrorMessage is held.
    ASSERT_EQ(data.index(), c.expected.index())
        << (std::holds_alternative<ErrorMessage>(data) ? std::get<ErrorMessage>(data).text : "");
    EXPECT_TRUE(data == c.expected);
}

// Eight different bytes, so a wrong byte order or offset shows. Read little-endian they are
// 0x0807060504030201 as one 64-bit value, or 0x04030201 and 0x08070605 as two 32-bit values.
const Bytes counting8 = {1, 2, 3, 4, 5, 6, 7, 8};

INSTANTIATE_TEST_SUITE_P(
    Records, PayloadLayout,
    testing::Values(
        LayoutCase{"ping", DataType::Ping, counting8, Ping{.system_time = 0x0807060504030201}},
        LayoutCase{"ack", DataType::Ack, concat(counting8, {0x07, 0x34, 0x12}),
                   Ack{.system_time = 0x0807060504030201,
                       .data_type = DataType::Information,
                       .crc16 = 0x1234}},
        LayoutCase{"ack of unknown type", DataType::Ack, concat(counting8, {0x18, 0, 0}),
                   Ack{.system_time = 0x0807060504030201, .data_type = DataType::None}},
        LayoutCase{
            "error flags as received", DataType::Error,
            concat(counting8, {9, 10, 11, 12, 13, 14, 15, 16}),
            Error{.system_time = 0x0807060504030201, .flags = {9, 10, 11, 12, 13, 14, 15, 16}}},
        LayoutCase{"request", DataType::Request, {0x07}, Request(DataType::Information)},
        LayoutCase{"request of unknown type", DataType::Request, {0xFF}, Request(DataType::None)},
        LayoutCase{"request with option",
                   DataType::Request,
                   {0x09, 0x78, 0x56, 0x34, 0x12},
                   RequestWithOption{.data_type = DataType::UpdateLocation, .option = 0x12345678}},
        LayoutCase{
            "update of one byte", DataType::Update, {0x02, 0x01, 0xAA}, Update(0x0102, {0xAA})},
        LayoutCase{"update location",
                   DataType::UpdateLocation,
                   {0xFF, 0xFF},
                   UpdateLocation{.index_block_next = 65535}},
        LayoutCase{
            "system information", DataType::SystemInformation, counting8,
            SystemInformation{.crc32_bootloader = 0x04030201, .crc32_application = 0x08070605}},
        LayoutCase{"monitor0",
                   DataType::Monitor,
                   {5, 9, 0xAB},
                   Monitor0{.value_type = {9}, .index = 0xAB}},
        LayoutCase{"monitor0 type out of range",
                   DataType::Monitor,
                   {0, 10, 1},
                   Monitor0{.value_type = {0}, .index = 1}},
        LayoutCase{"monitor4",
                   DataType::Monitor,
                   {1, 1, 2, 3, 4, 3, 7},
                   Monitor4{.time = 0x04030201, .value_type = {3}, .index = 7}},
        LayoutCase{"monitor8", DataType::Monitor, concat({2}, concat(counting8, {1, 2})),
                   Monitor8{.time = 0x0807060504030201, .value_type = {1}, .index = 2}},
        LayoutCase{"control5",
                   DataType::Control,
                   {0xFF, 1, 2, 0x80, 0x09},
                   Control5{.roll = -1,
                            .pitch = 1,
                            .yaw = 2,
                            .throttle = -128,
                            .data_type = DataType::UpdateLocation}},
        LayoutCase{"control12 signed",
                   DataType::Control,
                   {0xFF, 0xFF, 1, 0, 0, 0x80, 0, 0, 0, 0, 0xFF, 0x7F},
                   Control12{.values = {-1, 1, -32768, 0, 0, 32767}}},
        LayoutCase{"command2 unlisted type keeps option",
                   DataType::Command,
                   {13, 9},
                   Command2{.command_type = CommandType::None, .option = 9}},
        LayoutCase{"command7",
                   DataType::Command,
                   {240, 1, 2, 0x34, 0x12, 5, 6},
                   Command7{.command_type = CommandType{240},
                            .option = 1,
                            .target = 2,
                            .value = 0x1234,
                            .level = 5,
                            .step = 6}},
        LayoutCase{"pairing",
                   DataType::Pairing,
                   {1, 0, 2, 0, 3, 0, 4, 5, 6, 7, 8},
                   Pairing{.addresses = {1, 2, 3}, .settings = {4, 5, 6, 7, 8}}},
        LayoutCase{"battle9 drops bytes 7-8",
                   DataType::Battle,
                   {1, 0x34, 0x12, 3, 4, 5, 6, 0, 0},
                   Battle9{.ir_data = 1, .light_event = 0x1234, .colors = {3, 4, 5, 6}}},
        LayoutCase{"battle9 other bytes 7-8",
                   DataType::Battle,
                   {1, 0x34, 0x12, 3, 4, 5, 6, 0xEE, 0xFF},
                   Battle9{.ir_data = 1, .light_event = 0x1234, .colors = {3, 4, 5, 6}}},
        LayoutCase{"battle10",
                   DataType::Battle,
                   {1, 2, 0x34, 0x12, 5, 6, 0x78, 0x56, 0xAA, 0xBB},
                   Battle10{.ir_data = 1,
                            .light_target = 2,
                            .light_event = 0x1234,
                            .light_repeat = 5,
                            .buzzer_mode = 6,
                            .buzzer_time = 0x5678}},
        LayoutCase{"light event",
                   DataType::LightEvent,
                   {3, 0x10, 0x27, 2},
                   LightEvent{.event = 3, .interval = 10000, .repeat = 2}},
        LayoutCase{"count",
                   DataType::Count,
                   {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 1},
                   Count{.times = {1, 2, 3}, .takeoffs = 0x0104}},
        LayoutCase{"lost connection",
                   DataType::LostConnection,
                   {9, 8, 7, 6, 0x10, 0, 0, 0},
                   LostConnection{.settings = {9, 8, 7, 6}, .time = 16}},
        LayoutCase{"motor3 keeps rotation 2",
                   DataType::Motor,
                   {2, 0xE8, 0x03},
                   Motor3{.rotation = {2}, .value = 1000}},
        LayoutCase{"motor5 rotation out of range",
                   DataType::Motor,
                   {3, 1, 0, 2, 0},
                   Motor5{.rotation = {0}, .value = 1, .duration = 2}},
        LayoutCase{"motor single4",
                   DataType::MotorSingle,
                   {3, 1, 0x34, 0x12},
                   MotorSingle4{.target = 3, .rotation = {1}, .value = 0x1234}},
        LayoutCase{"buzzer5 scale 96 unlisted",
                   DataType::Buzzer,
                   {6, 96, 0, 1, 0},
                   Buzzer5{.mode = {6}, .scale = Scale::None, .time = 1}},
        LayoutCase{"buzzer5 scale 238 kept",
                   DataType::Buzzer,
                   {7, 0xEE, 0, 0, 1},
                   Buzzer5{.mode = {0}, .scale = Scale{238}, .time = 256}},
        LayoutCase{"buzzer5 scale high byte counts",
                   DataType::Buzzer,
                   {1, 0xEE, 1, 0, 0},
                   Buzzer5{.mode = {1}, .scale = Scale::None}},
        LayoutCase{"button event out of range",
                   DataType::Button,
                   {0x01, 0x80, 5},
                   Button{.button = 0x8001, .event = {0}}},
        LayoutCase{
            "joystick",
            DataType::Joystick,
            {0xFF, 1, 0x44, 4, 2, 0x80, 0x11, 1},
            Joystick{.left = {.x = -1, .y = 1, .direction = Direction{68}, .event = {4}},
                     .right = {.x = 2, .y = -128, .direction = Direction{17}, .event = {1}}}},
        LayoutCase{"joystick unlisted direction and event",
                   DataType::Joystick,
                   {1, 2, 3, 5, 1, 2, 0, 0},
                   Joystick{.left = {.x = 1, .y = 2, .direction = Direction::None, .event = {0}},
                            .right = {.x = 1, .y = 2, .direction = Direction::None, .event = {0}}}},
        LayoutCase{"display clear9",
                   DataType::DisplayClear,
                   {1, 0, 2, 0, 3, 0, 4, 0, 3},
                   DisplayClear9{.x = 1, .y = 2, .width = 3, .height = 4, .pixel = {3}}},
        LayoutCase{"draw line",
                   DataType::DisplayDrawLine,
                   {0xFF, 0xFF, 0, 0, 5, 0, 6, 0, 1, 2},
                   DisplayDrawLine{.x1 = -1, .x2 = 5, .y2 = 6, .pixel = {1}, .line = {2}}},
        LayoutCase{
            "draw rect codes out of range",
            DataType::DisplayDrawRect,
            {1, 0, 2, 0, 3, 0, 4, 0, 7, 5, 3},
            DisplayDrawRect{
                .x = 1, .y = 2, .width = 3, .height = 4, .pixel = {0}, .fill = true, .line = {0}}},
        LayoutCase{"draw circle",
                   DataType::DisplayDrawCircle,
                   {1, 0, 2, 0, 9, 0, 2, 0},
                   DisplayDrawCircle{.x = 1, .y = 2, .radius = 9, .pixel = {2}, .fill = false}},
        LayoutCase{"draw string",
                   DataType::DisplayDrawString,
                   {0x0A, 0, 0x14, 0, 1, 2, 0x41, 0x42, 0x43},
                   DisplayDrawString{.x = 10, .y = 20, .font = {1}, .pixel = {2}, .text = "ABC"}},
        LayoutCase{"draw string invalid text",
                   DataType::DisplayDrawString,
                   {0x0A, 0, 0x14, 0, 1, 2, 0xFF, 0xFE},
                   DisplayDrawString{.x = 10, .y = 20, .font = {1}, .pixel = {2}, .text = ""}},
        LayoutCase{"draw string of seven bytes",
                   DataType::DisplayDrawString,
                   {0, 0, 0, 0, 2, 4, 0x5A},
                   DisplayDrawString{.font = {0}, .pixel = {0}, .text = "Z"}},
        LayoutCase{"draw string align",
                   DataType::DisplayDrawStringAlign,
                   {1, 0, 0x80, 0, 3, 0, 2, 1, 3, 0x68, 0x69},
                   DisplayDrawStringAlign{.x_start = 1,
                                          .x_end = 128,
                                          .y = 3,
                                          .align = {2},
                                          .font = {1},
                                          .pixel = {3},
                                          .text = "hi"}},
        LayoutCase{"draw image of one byte",
                   DataType::DisplayDrawImage,
                   {1, 0, 2, 0, 8, 0, 1, 0, 0xA5},
                   DisplayDrawImage{.x = 1, .y = 2, .width = 8, .height = 1, .image = {0xA5}}},
        LayoutCase{"navigation target7 drops last byte",
                   DataType::NavigationTarget,
                   {3, 4, 1, 0, 0, 0, 0xFF},
                   NavigationTarget7{.index = 3, .action = {4}, .value = 1}},
        LayoutCase{
            "navigation target25", DataType::NavigationTarget,
            concat(concat({9}, counting8), concat(counting8, {1, 0, 0, 0, 7, 0x34, 0x12, 8})),
            NavigationTarget25{.index = 9,
                               .latitude = 0x0807060504030201,
                               .longitude = 0x0807060504030201,
                               .altitude = 1,
                               .flight_mode = 7,
                               .speed = 0x1234,
                               .rotation = 8}},
        LayoutCase{"navigation location", DataType::NavigationLocation,
                   concat(concat({0x01, 0x02}, counting8), concat(counting8, {0, 0, 0, 0x80})),
                   NavigationLocation{.fix = 0x0201,
                                      .latitude = 0x0807060504030201,
                                      .longitude = 0x0807060504030201,
                                      .altitude = 0x80000000}},
        LayoutCase{"navigation monitor state out of range", DataType::NavigationMonitor,
                   concat({7}, concat(counting8, counting8)),
                   NavigationMonitor{.state = {0},
                                     .values = {0x04030201, 0x08070605, 0x04030201, 0x08070605}}},
        LayoutCase{"navigation heading drops last byte", DataType::NavigationHeading,
                   concat(concat(counting8, counting8), {0xEE}),
                   NavigationHeading{.values = {0x04030201, 0x08070605, 0x04030201, 0x08070605}}},
        LayoutCase{"navigation satellite", DataType::NavigationSatellite,
                   concat({1, 0, 0, 0, 2, 0}, concat(counting8, {3, 0, 0, 0, 4, 0, 0xEE})),
                   NavigationSatellite{.time_of_week = 1,
                                       .week = 2,
                                       .status = {1, 2, 3, 4, 5, 6, 7, 8},
                                       .accuracy = 3,
                                       .satellites = 4}},
        LayoutCase{
            "navigation location adjust", DataType::NavigationLocationAdjust,
            concat({5}, concat(counting8, counting8)),
            NavigationLocationAdjust{
                .mode = 5, .latitude = 0x0807060504030201, .longitude = 0x0807060504030201}}),
    talvex::testing_support::CaseName());

// ---- parse functions: their own length rule and error text ----

struct ParserCase {
    const char* name;
    std::function<bool(const Bytes&)> parses;  // false when the parser answers "Wrong length"
    // Inclusive, as longest is; one byte less has to be refused.
    std::size_t shortest;
    std::size_t longest;  // 0: no upper limit
};

void PrintTo(const ParserCase& c, std::ostream* out) { *out << c.name; }

// Wraps Record::parse in a type-erased function, so that parsers with different result types can
// share one table. The lambda returns bool, so it uses EXPECT_EQ: ASSERT_EQ contains a bare return
// and would not compile here.
template <typename Record>
std::function<bool(const Bytes&)> parser() {
    return [](const Bytes& bytes) {
        const Parsed<Record> parsed = Record::parse(bytes);
        // get_if gives null when the parse succeeded, so the text is checked only for a refused
        // length.
        if (const auto* error = std::get_if<ParseError>(&parsed)) {
            EXPECT_EQ(error->text, "Wrong length");
            return false;
        }
        return true;
    };
}

class ParseFunction : public testing::TestWithParam<ParserCase> {};

// Lengths from 0 to 40 are tried one by one, which covers the neighbours of each limit: Monitor0
// takes 2 but neither 1 nor 3. For records without an upper limit, 40 is merely where the loop
// ends, so a new row needs its limits below that.
TEST_P(ParseFunction, AcceptsExactlyItsLengths) {
    const ParserCase& c = GetParam();
    for (std::size_t length = 0; length <= 40; ++length) {
        const bool fits = length >= c.shortest && (c.longest == 0 || length <= c.longest);
        EXPECT_EQ(c.parses(Bytes(length, 'a')), fits) << c.name << " of " << length;
    }
}

// The lengths count what parse itself is given. Monitor payloads in the layout table are one byte
// longer, 3, 7 and 11 against 2, 6 and 10 here, because the selecting byte comes first there. The
// least lengths of the display records are their fixed fields plus one byte of content: 6 + 1, 9 +
// 1 and 8 + 1.
INSTANTIATE_TEST_SUITE_P(
    Parsers, ParseFunction,
    testing::Values(ParserCase{"Monitor0", parser<monitor::Monitor0>(), 2, 2},
                    ParserCase{"Monitor4", parser<monitor::Monitor4>(), 6, 6},
                    ParserCase{"Monitor8", parser<monitor::Monitor8>(), 10, 10},
                    ParserCase{"Joystick", parser<joystick::Joystick>(), 8, 8},
                    ParserCase{"DrawString", parser<display::DrawString>(), 7, 0},
                    ParserCase{"DrawStringAlign", parser<display::DrawStringAlign>(), 10, 0},
                    ParserCase{"DrawImage", parser<display::DrawImage>(), 9, 0}),
    talvex::testing_support::CaseName());

// The ten bytes are the time (8), the value type and the index. That uses up the only length parse
// accepts, so no values can follow and the list has to come back empty.
TEST(MonitorParse, LeavesTheValueListEmpty) {
    const auto parsed = monitor::Monitor8::parse(Bytes(10, 0xFF));
    ASSERT_TRUE(std::holds_alternative<monitor::Monitor8>(parsed));
    EXPECT_TRUE(std::get<monitor::Monitor8>(parsed).values.empty());
}

// ---- texts of the display strings ----

struct TextCase {
    const char* name;
    // Only the bytes after the six fixed ones. At least one is needed, since DrawString refuses
    // fewer than 7 bytes.
    Bytes text_bytes;
    std::string text;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class DrawStringText : public testing::TestWithParam<TextCase> {};

// Bad UTF-8 does not fail the parse: the record is still returned, but its whole text becomes
// empty, the valid part included. 61 E2 82 gives an empty text, not "a".
TEST_P(DrawStringText, KeepsOnlyWellFormedUtf8) {
    // Two zero coordinates, then font 1 and pixel 1, so the text is the only part that varies
    // between rows.
    const Bytes fixed = {0, 0, 0, 0, 1, 1};
    const auto parsed = display::DrawString::parse(concat(fixed, GetParam().text_bytes));
    ASSERT_TRUE(std::holds_alternative<display::DrawString>(parsed));
    EXPECT_EQ(std::get<display::DrawString>(parsed).text, GetParam().text);
}

// The refused rows cover separate UTF-8 rules: 80 continues nothing, C0 80 spells U+0000 in two
// bytes where one is enough, ED A0 80 is the surrogate U+D800, F4 90 80 80 would be U+110000, and
// E2 82 lacks its third byte. The NUL row builds its expected text by count, because a string made
// from a plain literal would end before the NUL and be empty.
INSTANTIATE_TEST_SUITE_P(
    Texts, DrawStringText,
    testing::Values(
        TextCase{"ascii", {'o', 'k'}, "ok"}, TextCase{"two-byte", {0xC3, 0xA9}, "\xC3\xA9"},
        TextCase{"four-byte", {0xF0, 0x9F, 0x9A, 0x81}, "\xF0\x9F\x9A\x81"},
        TextCase{"nul is valid", {0x00}, std::string(1, '\0')},
        TextCase{"stray continuation", {0x80}, ""}, TextCase{"not a lead byte", {0xFF, 0xFE}, ""},
        TextCase{"overlong", {0xC0, 0x80}, ""}, TextCase{"surrogate", {0xED, 0xA0, 0x80}, ""},
        TextCase{"past U+10FFFF", {0xF4, 0x90, 0x80, 0x80}, ""},
        TextCase{"cut short", {'a', 0xE2, 0x82}, ""}),
    talvex::testing_support::CaseName());

// ---- code sets: listed codes kept, neighbours turned into 0 ----

struct CodeCase {
    const char* name;  // the code set
    // Takes and returns unsigned so that 8-bit and 16-bit conversions fit one table; the lambdas
    // narrow the code themselves. For the 8-bit sets the listed values have to stay at or below
    // 255, or the cast would test a different code: 256 would arrive as 0.
    std::function<unsigned(unsigned)> convert;
    // Codes that must come back unchanged. The list may be a sample: for Scale it has 1 and 95,
    // and the codes between them are not tried.
    std::vector<unsigned> kept;
    // 0 may stand here too, since it maps to itself and is also the result for a refused code.
    std::vector<unsigned> refused;
};

void PrintTo(const CodeCase& c, std::ostream* out) { *out << c.name; }

class CodeSet : public testing::TestWithParam<CodeCase> {};

// EXPECT lets the loops go on after a mismatch, so one wrong code does not hide the others, and
// the streamed code names the culprit.
TEST_P(CodeSet, KeepsListedCodesOnly) {
    for (const unsigned code : GetParam().kept) EXPECT_EQ(GetParam().convert(code), code) << code;
    for (const unsigned code : GetParam().refused) EXPECT_EQ(GetParam().convert(code), 0u) << code;
}

// The refused values lie mostly next to kept ones, where a wrong bound would show: 13 after 12,
// 159 before 160, 10 after 9.
INSTANTIATE_TEST_SUITE_P(
    Sets, CodeSet,
    testing::Values(CodeCase{"CommandType",
                             [](unsigned v) {
                                 // The kept codes are scattered, with refused ones such as 13,
                                 // 159, 163, 231, 233 and 239 between them, so the conversion
                                 // cannot be a single range check.
                                 return static_cast<unsigned>(
                                     command::command_type_from_u8(static_cast<std::uint8_t>(v)));
                             },
                             {1, 12, 160, 162, 224, 230, 234, 235, 240},
                             {0, 13, 159, 163, 223, 231, 233, 236, 239, 241, 255}},
                    CodeCase{"Direction",
                             [](unsigned v) {
                                 // A kept direction has at most one of the bits 1, 2 and 4 in each
                                 // half byte, and is not 0: 68 is 0x44. By contrast 3, 48 and 67
                                 // set two bits in one half, and 8 sets a bit outside those three.
                                 return static_cast<unsigned>(
                                     joystick::direction_from_u8(static_cast<std::uint8_t>(v)));
                             },
                             {1, 2, 4, 16, 17, 18, 20, 32, 33, 34, 36, 64, 65, 66, 68},
                             {0, 3, 5, 8, 15, 19, 21, 35, 48, 63, 67, 69, 128, 255}},
                    CodeCase{"Scale",
                             [](unsigned v) {
                                 // The cast has to keep 16 bits. Narrowed to a byte, 0x01EE would
                                 // become the kept code 238, and the row would no longer show that
                                 // the high byte counts.
                                 return static_cast<unsigned>(
                                     buzzer::scale_from_u16(static_cast<std::uint16_t>(v)));
                             },
                             {1, 95, 238, 255},
                             {0, 96, 237, 239, 254, 256, 0x01EE, 0xFFFF}},
                    CodeCase{"code 1-9",
                             [](unsigned v) {
                                 // Brace initialisation refuses a narrowing conversion, so a
                                 // signed value type in Code would stop this from compiling.
                                 return unsigned{
                                     Code<9>::from_u8(static_cast<std::uint8_t>(v)).value};
                             },
                             {1, 9},
                             {0, 10, 255}},
                    CodeCase{"exactly 1",
                             [](unsigned v) {
                                 // Here 2 already gives 0, whereas Code<9> accepts up to 9.
                                 return unsigned{
                                     ExactlyOne::from_u8(static_cast<std::uint8_t>(v)).value};
                             },
                             {1},
                             {0, 2, 255}}),
    talvex::testing_support::CaseName());

}  // namespace
}  // namespace talvex::protocol
