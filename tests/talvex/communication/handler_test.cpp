/*
 * Feeds headers and payloads to check() and looks at which alternative of the p::Data variant
 * comes back. The text cases pin the exact wording of the ErrorMessage for refused payloads. The
 * rest works from two tables, one of accepted types with their lengths and variant indexes, one of
 * types refused at each length tried. Listed lengths must give the listed variant, other lengths
 * of those types a parsing error. A change to what check() accepts has to be matched in these
 * tables.
 */
#include "talvex/communication/handler.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "case_name.hpp"

namespace talvex::communication::handler {
namespace {

namespace p = protocol;
using Bytes = std::vector<std::uint8_t>;
using p::DataType;

// Builds a T inside the variant and asks for its position, so the tables can hold a plain number
// where a type could not go. It compiles only for a T that occurs exactly once in p::Data.
template <typename T>
std::size_t index_of() {
    return p::Data(std::in_place_type<T>).index();
}

// Derives the header length from the payload, so the two agree and the result depends on the type
// and bytes alone. Cases where they must differ call check() directly with a header of their own.
p::Data dispatch(DataType type, const Bytes& payload) {
    return check(p::Header{.data_type = type, .length = static_cast<std::uint8_t>(payload.size())},
                 payload);
}

// Gives a fixed text when the variant holds something else, so a payload that was wrongly accepted
// shows up as a failed comparison with readable text.
std::string error_text(const p::Data& data) {
    const auto* error = std::get_if<p::ErrorMessage>(&data);
    return error ? error->text : "(no error)";
}

// ---- error texts ----

struct TextCase {
    const char* name;
    DataType type;
    std::uint8_t length;
    Bytes payload;
    std::string text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TextCase; a failed case then prints its name instead of raw bytes.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class DispatcherText : public testing::TestWithParam<TextCase> {};

TEST_P(DispatcherText, NamesTypeLengthAndBytes) {
    const TextCase& c = GetParam();
    const auto data = check(p::Header{.data_type = c.type, .length = c.length}, c.payload);
    EXPECT_EQ(error_text(data), c.text);
}

// Marks a refusal for want of a matching form; the prefix below reports that header length and
// payload size differ. The size comparison comes first: Ping with length 0 and one byte of payload
// fits no form either, yet gives the length error.
const std::string parsing = "Handler / Parsing Error / DataType: ";
const std::string length_error = "Handler / Data Length Error / DataType: ";

// UpdateLocation shows both refusals: length 3 with two bytes is a length error, while length 3
// with three bytes passes that comparison and ends as a parsing error.
INSTANTIATE_TEST_SUITE_P(
    Cases, DispatcherText,
    testing::Values(
        TextCase{"unparsed type",
                 DataType::Message,
                 2,
                 {1, 2},
                 parsing + "Message, Length: 2, Data: [1, 2]"},
        TextCase{"header longer than payload",
                 DataType::UpdateLocation,
                 3,
                 {12, 0},
                 length_error + "UpdateLocation, Length: 3, Data: [12, 0]"},
        TextCase{"header shorter than payload",
                 DataType::Ping,
                 0,
                 {255},
                 length_error + "Ping, Length: 0, Data: [255]"},
        TextCase{"type None", DataType::None, 1, {7}, parsing + "None, Length: 1, Data: [7]"},
        TextCase{"location of three bytes",
                 DataType::UpdateLocation,
                 3,
                 {1, 2, 3},
                 parsing + "UpdateLocation, Length: 3, Data: [1, 2, 3]"},
        TextCase{"update without data",
                 DataType::Update,
                 2,
                 {0, 0},
                 parsing + "Update, Length: 2, Data: [0, 0]"},
        TextCase{
            "empty monitor", DataType::Monitor, 0, {}, parsing + "Monitor, Length: 0, Data: []"},
        TextCase{"monitor4 too short",
                 DataType::Monitor,
                 3,
                 {1, 5, 6},
                 parsing + "Monitor, Length: 3, Data: [1, 5, 6]"},
        TextCase{"monitor8 of monitor4 size",
                 DataType::Monitor,
                 7,
                 {2, 0, 0, 0, 0, 1, 1},
                 parsing + "Monitor, Length: 7, Data: [2, 0, 0, 0, 0, 1, 1]"},
        TextCase{"request of two bytes",
                 DataType::Request,
                 2,
                 {7, 0},
                 parsing + "Request, Length: 2, Data: [7, 0]"},
        TextCase{"string of six bytes",
                 DataType::DisplayDrawString,
                 6,
                 {10, 0, 20, 0, 1, 2},
                 parsing + "DisplayDrawString, Length: 6, Data: [10, 0, 20, 0, 1, 2]"},
        TextCase{"image of eight bytes", DataType::DisplayDrawImage, 8, Bytes(8, 0),
                 parsing + "DisplayDrawImage, Length: 8, Data: [0, 0, 0, 0, 0, 0, 0, 0]"}),
    talvex::testing_support::CaseName());

TEST(Dispatcher, ComparesLengthModulo256) {
    // 264 bytes announce themselves as 8: the length check passes, no Ping form is that long.
    const Bytes payload(264, 0);
    const auto data = check(p::Header{.data_type = DataType::Ping, .length = 8}, payload);
    // Searching at position 0 only makes this a starts-with test, which spares spelling out 264
    // bytes; the text quotes the stated length 8, not the real size.
    EXPECT_EQ(error_text(data).rfind(parsing + "Ping, Length: 8, Data: [0, 0", 0), 0u);
}

// ---- accepted forms, and every other length refused ----

struct Form {
    DataType type;
    std::size_t length;
    std::size_t index;
    bool or_more = false;  // the length is a minimum
};

void PrintTo(const Form& f, std::ostream* out) {
    *out << p::to_string(f.type) << " of " << f.length << (f.or_more ? " or more" : "");
}

// Each pair of type and length may stand here once, because the pair also names the test and
// GoogleTest refuses duplicate names. The lengths hold for payloads made of 'A' bytes, so the
// Monitor forms selected by 1 or 2 have no row.
const std::vector<Form> forms = {
    {DataType::Ping, 8, index_of<p::Ping>()},
    {DataType::Ack, 11, index_of<p::Ack>()},
    {DataType::Error, 16, index_of<p::Error>()},
    {DataType::Request, 1, index_of<p::Request>()},
    {DataType::Request, 5, index_of<p::RequestWithOption>()},
    {DataType::Address, 16, index_of<p::Address>()},
    {DataType::Information, 13, index_of<p::Information>()},
    {DataType::Update, 3, index_of<p::Update>(), true},
    {DataType::UpdateLocation, 2, index_of<p::UpdateLocation>()},
    {DataType::SystemInformation, 8, index_of<p::SystemInformation>()},
    {DataType::Administrator, 16, index_of<p::Administrator>()},
    {DataType::Monitor, 3, index_of<p::Monitor0>()},  // first byte 'A': neither 1 nor 2
    {DataType::Control, 4, index_of<p::Control4>()},
    {DataType::Control, 5, index_of<p::Control5>()},
    {DataType::Control, 12, index_of<p::Control12>()},
    {DataType::Control, 20, index_of<p::Control20>()},
    {DataType::Command, 2, index_of<p::Command2>()},
    {DataType::Command, 5, index_of<p::Command5>()},
    {DataType::Command, 7, index_of<p::Command7>()},
    {DataType::Pairing, 11, index_of<p::Pairing>()},
    {DataType::Rssi, 1, index_of<p::Rssi>()},
    {DataType::Battle, 1, index_of<p::Battle1>()},
    {DataType::Battle, 9, index_of<p::Battle9>()},
    {DataType::Battle, 10, index_of<p::Battle10>()},
    {DataType::LightManual, 3, index_of<p::LightManual>()},
    {DataType::LightMode, 3, index_of<p::LightMode>()},
    {DataType::LightEvent, 4, index_of<p::LightEvent>()},
    {DataType::RawMotion, 12, index_of<p::RawMotion>()},
    {DataType::RawFlow, 8, index_of<p::RawFlow>()},
    {DataType::Attitude, 6, index_of<p::Attitude>()},
    {DataType::Position, 12, index_of<p::Position12>()},
    {DataType::Position, 24, index_of<p::Position24>()},
    {DataType::Motion, 18, index_of<p::Motion>()},
    {DataType::Range, 12, index_of<p::Range>()},
    {DataType::Count, 14, index_of<p::Count>()},
    {DataType::Bias, 12, index_of<p::Bias>()},
    {DataType::Trim, 8, index_of<p::Trim>()},
    {DataType::LostConnection, 8, index_of<p::LostConnection>()},
    {DataType::MagnetometerOffset, 2, index_of<p::MagnetometerOffset>()},
    {DataType::Motor, 2, index_of<p::Motor2>()},
    {DataType::Motor, 3, index_of<p::Motor3>()},
    {DataType::Motor, 4, index_of<p::Motor4>()},
    {DataType::Motor, 5, index_of<p::Motor5>()},
    {DataType::MotorSingle, 3, index_of<p::MotorSingle3>()},
    {DataType::MotorSingle, 4, index_of<p::MotorSingle4>()},
    {DataType::Buzzer, 2, index_of<p::Buzzer2>()},
    {DataType::Buzzer, 5, index_of<p::Buzzer5>()},
    {DataType::Button, 3, index_of<p::Button>()},
    {DataType::Joystick, 8, index_of<p::Joystick>()},
    {DataType::DisplayClear, 1, index_of<p::DisplayClear1>()},
    {DataType::DisplayClear, 9, index_of<p::DisplayClear9>()},
    {DataType::DisplayInvert, 8, index_of<p::DisplayInvert>()},
    {DataType::DisplayDrawPoint, 5, index_of<p::DisplayDrawPoint>()},
    {DataType::DisplayDrawLine, 10, index_of<p::DisplayDrawLine>()},
    {DataType::DisplayDrawRect, 11, index_of<p::DisplayDrawRect>()},
    {DataType::DisplayDrawCircle, 8, index_of<p::DisplayDrawCircle>()},
    {DataType::DisplayDrawString, 7, index_of<p::DisplayDrawString>(), true},
    {DataType::DisplayDrawStringAlign, 10, index_of<p::DisplayDrawStringAlign>(), true},
    {DataType::DisplayDrawImage, 9, index_of<p::DisplayDrawImage>(), true},
    {DataType::NavigationTarget, 7, index_of<p::NavigationTarget7>()},
    {DataType::NavigationTarget, 25, index_of<p::NavigationTarget25>()},
    {DataType::NavigationLocation, 22, index_of<p::NavigationLocation>()},
    {DataType::NavigationMonitor, 17, index_of<p::NavigationMonitor>()},
    {DataType::NavigationHeading, 17, index_of<p::NavigationHeading>()},
    {DataType::NavigationCounter, 4, index_of<p::NavigationCounter>()},
    {DataType::NavigationSatellite, 21, index_of<p::NavigationSatellite>()},
    {DataType::NavigationLocationAdjust, 17, index_of<p::NavigationLocationAdjust>()},
};

// None belongs here because bytes outside the catalogue convert to it, and the coverage test below
// looks them up in this list.
const std::vector<DataType> unparsed = {
    DataType::None,
    DataType::Message,
    DataType::Encrypt,
    DataType::SystemCount,
    DataType::Registration,
    DataType::TimeSync,
    DataType::TransmissionPower,
    DataType::Configuration,
    DataType::Echo,
    DataType::LightDefault,
    DataType::State,
    DataType::Altitude,
    DataType::Weight,
    DataType::Vibrator,
    DataType::CardClassify,
    DataType::CardRange,
    DataType::CardRaw,
    DataType::CardColor,
    DataType::CardList,
    DataType::CardFunctionList,
    DataType::InformationAssembledForController,
    DataType::InformationAssembledForEntry,
    DataType::InformationAssembledForByBlocks,
    DataType::NavigationTargetEcef,
    DataType::NavigationLocationEcef,
    DataType::GpsRtkNavigationState,
    DataType::GpsRtkExtendedRawMeasurementData,
};

// 'A' everywhere: a valid text byte, and a Monitor selector that picks Monitor0.
Bytes filler(std::size_t length) { return Bytes(length, 'A'); }

class AcceptedForm : public testing::TestWithParam<Form> {};

TEST_P(AcceptedForm, GivesItsVariant) {
    const Form& form = GetParam();
    EXPECT_EQ(dispatch(form.type, filler(form.length)).index(), form.index);
    // An open-ended form is tried at its minimum, one above it and 255, the largest length a
    // header byte can state. For Update that is 3, 4 and 255.
    if (form.or_more) {
        EXPECT_EQ(dispatch(form.type, filler(form.length + 1)).index(), form.index);
        EXPECT_EQ(dispatch(form.type, filler(255)).index(), form.index);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AcceptedForm, testing::ValuesIn(forms),
                         [](const testing::TestParamInfo<Form>& info) {
                             // The underscore is there because GoogleTest takes only letters,
                             // digits and underscores in these names; the Ping row becomes Ping_8.
                             return std::string(p::to_string(info.param.type)) + "_" +
                                    std::to_string(info.param.length);
                         });

// One matching row is enough, since a type may have several: Battle at length 9 fails the rows for
// 1 and 10 but matches its own. An open-ended row takes its minimum and everything above.
bool accepts(DataType type, std::size_t length) {
    return std::ranges::any_of(forms, [&](const Form& f) {
        return f.type == type && (f.or_more ? length >= f.length : length == f.length);
    });
}

TEST(Dispatcher, RefusesEveryOtherLengthOfAnAcceptedType) {
    for (const Form& form : forms) {
        for (std::size_t length = 0; length <= 255; ++length) {
            // Skips lengths that this or another row of the same type accepts; for Request that
            // leaves out 1 and 5 and tests the other 254. A type with several rows is gone through
            // once per row, with the same outcome.
            if (accepts(form.type, length)) continue;
            const std::string expected =
                parsing + p::to_string(form.type) + ", Length: " + std::to_string(length);
            EXPECT_EQ(error_text(dispatch(form.type, filler(length))).rfind(expected, 0), 0u)
                << p::to_string(form.type) << " of " << length;
        }
    }
}

TEST(Dispatcher, RefusesTypesItDoesNotInterpretAtAnyLength) {
    for (const DataType type : unparsed) {
        for (const std::size_t length : {0, 1, 2, 5, 8, 13, 16, 255}) {
            const std::string expected = parsing + p::to_string(type) + ", Length: ";
            EXPECT_EQ(error_text(dispatch(type, filler(length))).rfind(expected, 0), 0u)
                << p::to_string(type) << " of " << length;
        }
    }
}

TEST(Dispatcher, TablesCoverTheWholeCatalogue) {
    // Counts in an int, because a std::uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int byte = 0; byte <= 255; ++byte) {
        const DataType type = p::data_type_from_u8(static_cast<std::uint8_t>(byte));
        const bool has_form =
            std::ranges::any_of(forms, [&](const Form& f) { return f.type == type; });
        // Two booleans that differ mean the type is in exactly one table: Ping gives true and
        // false. A type added to the catalogue but to neither table gives false twice and fails
        // here, with its byte printed.
        EXPECT_NE(has_form, std::ranges::find(unparsed, type) != unparsed.end()) << byte;
    }
}

}  // namespace
}  // namespace talvex::communication::handler
