/*
 * Converts between wire bytes, DataType values and their names. The catalogue pairs types with
 * names by hand; at compile time it is turned into names_by_code, a table with one slot per byte
 * value, and both functions read that table and not the catalogue. An empty slot means that the
 * byte has no known type, and each function then has its own fallback.
 */
#include "talvex/protocol/data_type.hpp"

#include <array>
#include <string_view>

namespace talvex::protocol {
namespace {

// One row of the catalogue. The name views a string literal, which lives as long as the program.
struct NamedType {
    DataType type;
    std::string_view name;
};

// The 78 must match the number of rows. More rows do not compile, but with fewer the leftover
// elements would hold code 0 and an empty name, and so blank slot 0, which to_string() falls back
// on. A type without a row is treated as unknown by both functions.
constexpr std::array<NamedType, 78> catalogue = {{
    {DataType::None, "None"},
    {DataType::Ping, "Ping"},
    {DataType::Ack, "Ack"},
    {DataType::Error, "Error"},
    {DataType::Request, "Request"},
    {DataType::Message, "Message"},
    {DataType::Address, "Address"},
    {DataType::Information, "Information"},
    {DataType::Update, "Update"},
    {DataType::UpdateLocation, "UpdateLocation"},
    {DataType::Encrypt, "Encrypt"},
    {DataType::SystemCount, "SystemCount"},
    {DataType::SystemInformation, "SystemInformation"},
    {DataType::Registration, "Registration"},
    {DataType::Administrator, "Administrator"},
    {DataType::Monitor, "Monitor"},
    {DataType::Control, "Control"},
    {DataType::Command, "Command"},
    {DataType::Pairing, "Pairing"},
    {DataType::Rssi, "Rssi"},
    {DataType::TimeSync, "TimeSync"},
    {DataType::TransmissionPower, "TransmissionPower"},
    {DataType::Configuration, "Configuration"},
    {DataType::Echo, "Echo"},
    {DataType::Battle, "Battle"},
    {DataType::LightManual, "LightManual"},
    {DataType::LightMode, "LightMode"},
    {DataType::LightEvent, "LightEvent"},
    {DataType::LightDefault, "LightDefault"},
    {DataType::RawMotion, "RawMotion"},
    {DataType::RawFlow, "RawFlow"},
    {DataType::State, "State"},
    {DataType::Attitude, "Attitude"},
    {DataType::Position, "Position"},
    {DataType::Altitude, "Altitude"},
    {DataType::Motion, "Motion"},
    {DataType::Range, "Range"},
    {DataType::Count, "Count"},
    {DataType::Bias, "Bias"},
    {DataType::Trim, "Trim"},
    {DataType::Weight, "Weight"},
    {DataType::LostConnection, "LostConnection"},
    {DataType::MagnetometerOffset, "MagnetometerOffset"},
    {DataType::Motor, "Motor"},
    {DataType::MotorSingle, "MotorSingle"},
    {DataType::Buzzer, "Buzzer"},
    {DataType::Vibrator, "Vibrator"},
    {DataType::Button, "Button"},
    {DataType::Joystick, "Joystick"},
    {DataType::DisplayClear, "DisplayClear"},
    {DataType::DisplayInvert, "DisplayInvert"},
    {DataType::DisplayDrawPoint, "DisplayDrawPoint"},
    {DataType::DisplayDrawLine, "DisplayDrawLine"},
    {DataType::DisplayDrawRect, "DisplayDrawRect"},
    {DataType::DisplayDrawCircle, "DisplayDrawCircle"},
    {DataType::DisplayDrawString, "DisplayDrawString"},
    {DataType::DisplayDrawStringAlign, "DisplayDrawStringAlign"},
    {DataType::DisplayDrawImage, "DisplayDrawImage"},
    {DataType::CardClassify, "CardClassify"},
    {DataType::CardRange, "CardRange"},
    {DataType::CardRaw, "CardRaw"},
    {DataType::CardColor, "CardColor"},
    {DataType::CardList, "CardList"},
    {DataType::CardFunctionList, "CardFunctionList"},
    {DataType::InformationAssembledForController, "InformationAssembledForController"},
    {DataType::InformationAssembledForEntry, "InformationAssembledForEntry"},
    {DataType::InformationAssembledForByBlocks, "InformationAssembledForByBlocks"},
    {DataType::NavigationTarget, "NavigationTarget"},
    {DataType::NavigationLocation, "NavigationLocation"},
    {DataType::NavigationMonitor, "NavigationMonitor"},
    {DataType::NavigationHeading, "NavigationHeading"},
    {DataType::NavigationCounter, "NavigationCounter"},
    {DataType::NavigationSatellite, "NavigationSatellite"},
    {DataType::NavigationLocationAdjust, "NavigationLocationAdjust"},
    {DataType::NavigationTargetEcef, "NavigationTargetEcef"},
    {DataType::NavigationLocationEcef, "NavigationLocationEcef"},
    {DataType::GpsRtkNavigationState, "GpsRtkNavigationState"},
    {DataType::GpsRtkExtendedRawMeasurementData, "GpsRtkExtendedRawMeasurementData"},
}};

// Indexed by the wire byte so that the receiver converts every header in one lookup;
// an empty name marks a byte that stands for no type.
constexpr std::array<std::string_view, 256> names_by_code = [] {
    std::array<std::string_view, 256> names{};
    // The type's code is the index. If two rows had the same code, the later one would win and the
    // compiler would not complain.
    for (const NamedType& entry : catalogue)
        names[static_cast<std::uint8_t>(entry.type)] = entry.name;
    return names;
}();

}  // namespace

// A byte without a name gives None, so the caller cannot tell it from a real None. In the receiver
// such a frame can still pass its CRC, and the handler then refuses it as a type it has no case
// for.
DataType data_type_from_u8(std::uint8_t byte) {
    return names_by_code[byte].empty() ? DataType::None : static_cast<DataType>(byte);
}

std::string to_string(DataType type) {
    // The code is cast to a byte and the table has 256 slots, so the index stays in range even for
    // a value without an enumerator.
    const std::string_view name = names_by_code[static_cast<std::uint8_t>(type)];
    // A value without a name is written with the name in slot 0.
    return std::string(name.empty() ? names_by_code[0] : name);
}

}  // namespace talvex::protocol
