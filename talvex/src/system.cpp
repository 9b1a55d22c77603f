/*
 * Converts device types, model numbers, update modes and versions between wire values, enums and
 * text. Constant tables hold the accepted device types, the model names and the mode names, and
 * the conversions in both directions consult them, so a table entry decides both what is accepted
 * and how it is printed. Unknown device and mode codes collapse to None, while an unknown model
 * number is reported as an empty optional. Versions need no table, since they are packed and
 * unpacked by shifts.
 */
#include "talvex/system.hpp"

#include <algorithm>

namespace talvex::system {
namespace {

// The source of the lookup table below: a type left out here is treated as unknown even if the
// enum has it.
constexpr std::array<DeviceType, 18> device_types = {
    DeviceType::None,       DeviceType::Drone,        DeviceType::Controller, DeviceType::Link,
    DeviceType::LinkClient, DeviceType::BleClient,    DeviceType::BleServer,  DeviceType::Range,
    DeviceType::Host,       DeviceType::Remote0,      DeviceType::Remote1,    DeviceType::Remote2,
    DeviceType::Tester,     DeviceType::Monitor,      DeviceType::Updater,    DeviceType::Encrypter,
    DeviceType::Whispering, DeviceType::Broadcasting,
};

// One lookup per header byte: the receiver asks this for every frame.
constexpr std::array<bool, 256> device_code_table = [] {
    // Built at compile time. All 256 entries start false and the listed types are switched on, so
    // any byte value is a valid index.
    std::array<bool, 256> table{};
    for (DeviceType type : device_types) table[static_cast<std::uint8_t>(type)] = true;
    return table;
}();

struct NamedModel {
    ModelNumber model;
    std::string_view name;
};

// Searched in both directions, by number and by name, and the first match wins, so numbers and
// names both have to stay unique. The array size must grow with a new entry.
constexpr std::array<NamedModel, 46> models = {{
    {ModelNumber::None, "None"},
    {ModelNumber::QuessaDroneP1, "QuessaDroneP1"},
    {ModelNumber::QuessaDroneP2, "QuessaDroneP2"},
    {ModelNumber::QuessaDroneP3, "QuessaDroneP3"},
    {ModelNumber::QuessaDroneP4, "QuessaDroneP4"},
    {ModelNumber::QuessaDroneP5, "QuessaDroneP5"},
    {ModelNumber::QuessaDroneP6, "QuessaDroneP6"},
    {ModelNumber::QuessaDroneP7, "QuessaDroneP7"},
    {ModelNumber::QuessaDroneP8, "QuessaDroneP8"},
    {ModelNumber::QuessaDroneP9, "QuessaDroneP9"},
    {ModelNumber::QuessaDroneP10, "QuessaDroneP10"},
    {ModelNumber::QuessaControllerP1, "QuessaControllerP1"},
    {ModelNumber::QuessaControllerP2, "QuessaControllerP2"},
    {ModelNumber::QuessaControllerP3, "QuessaControllerP3"},
    {ModelNumber::QuessaControllerP4, "QuessaControllerP4"},
    {ModelNumber::QuessaControllerP5, "QuessaControllerP5"},
    {ModelNumber::QuessaLinkP0, "QuessaLinkP0"},
    {ModelNumber::QuessaTesterP4, "QuessaTesterP4"},
    {ModelNumber::QuessaTesterP6, "QuessaTesterP6"},
    {ModelNumber::QuessaTesterP7, "QuessaTesterP7"},
    {ModelNumber::VelkarDroneP5, "VelkarDroneP5"},
    {ModelNumber::VelkarDroneP6, "VelkarDroneP6"},
    {ModelNumber::VelkarDroneP7, "VelkarDroneP7"},
    {ModelNumber::VelkarControllerP1, "VelkarControllerP1"},
    {ModelNumber::VelkarControllerP2, "VelkarControllerP2"},
    {ModelNumber::VelkarControllerP3, "VelkarControllerP3"},
    {ModelNumber::VelkarControllerP4, "VelkarControllerP4"},
    {ModelNumber::VelkarLinkP0, "VelkarLinkP0"},
    {ModelNumber::VelkarTesterP6, "VelkarTesterP6"},
    {ModelNumber::VelkarTesterP7, "VelkarTesterP7"},
    {ModelNumber::LumvikDroneP2, "LumvikDroneP2"},
    {ModelNumber::LumvikBleClientP0, "LumvikBleClientP0"},
    {ModelNumber::LumvikBleClientP5, "LumvikBleClientP5"},
    {ModelNumber::LumvikBleServerP2, "LumvikBleServerP2"},
    {ModelNumber::LumvikTesterP5, "LumvikTesterP5"},
    {ModelNumber::LumvikTesterP6, "LumvikTesterP6"},
    {ModelNumber::LumvikMonitorP4, "LumvikMonitorP4"},
    {ModelNumber::LumvikMonitorP5, "LumvikMonitorP5"},
    {ModelNumber::TorrelDroneP0, "TorrelDroneP0"},
    {ModelNumber::TorrelDroneP1, "TorrelDroneP1"},
    {ModelNumber::TorrelTesterP6, "TorrelTesterP6"},
    {ModelNumber::TorrelMonitorP6, "TorrelMonitorP6"},
    {ModelNumber::PavixDroneP0, "PavixDroneP0"},
    {ModelNumber::PavixDroneP1, "PavixDroneP1"},
    {ModelNumber::PavixDroneP2, "PavixDroneP2"},
    {ModelNumber::PavixTesterP6, "PavixTesterP6"},
}};

// The position of a name is the code it stands for, so the order has to follow the enum's values.
// The size is also the upper limit for accepted codes: 8 is the last one, 9 becomes None.
constexpr std::array<std::string_view, 9> mode_names = {
    "None",         "Ready",          "Update",        "Complete",  "Failed",
    "NotAvailable", "RunApplication", "NotRegistered", "EndOfType",
};

}  // namespace

bool is_device_type_code(std::uint8_t byte) { return device_code_table[byte]; }

// A None result can mean either a None code or an unknown byte; `is_device_type_code` tells the
// two apart.
DeviceType device_type_from_u8(std::uint8_t byte) {
    return is_device_type_code(byte) ? static_cast<DeviceType>(byte) : DeviceType::None;
}

// None is itself in the table, so its number returns a ModelNumber, while an unlisted number
// returns nullopt. Callers can therefore tell "no model" from "unknown model".
std::optional<ModelNumber> model_number_from_u32(std::uint32_t value) {
    const auto found =
        std::ranges::find(models, static_cast<ModelNumber>(value), &NamedModel::model);
    if (found == models.end()) return std::nullopt;
    return found->model;
}

// The match is exact and case-sensitive: "None" gives ModelNumber::None, but "none" or an empty
// name gives nullopt.
std::optional<ModelNumber> model_number_from_name(std::string_view name) {
    const auto found = std::ranges::find(models, name, &NamedModel::name);
    if (found == models.end()) return std::nullopt;
    return found->model;
}

// Lowest byte first: 0x11223344 becomes 44 33 22 11, the order in which `Information::parse` reads
// a model number.
std::array<std::uint8_t, 4> to_array(ModelNumber model) {
    const auto value = static_cast<std::uint32_t>(model);
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

std::string to_string(ModelNumber model) {
    const auto found = std::ranges::find(models, model, &NamedModel::model);
    // Only a value forced past the checked conversion lands here; it has no name of its own.
    return std::string(found == models.end() ? std::string_view("None") : found->name);
}

// The comparison comes before the cast, so no value without a name is produced here.
ModeUpdate mode_update_from_u8(std::uint8_t byte) {
    return byte < mode_names.size() ? static_cast<ModeUpdate>(byte) : ModeUpdate::None;
}

std::string to_string(ModeUpdate mode) {
    const auto code = static_cast<std::uint8_t>(mode);
    // A mode forced in from elsewhere may lie past the table, so the index is checked again and
    // falls back to "None".
    return std::string(code < mode_names.size() ? mode_names[code] : mode_names[0]);
}

// The low 16 bits are the build, the next 8 the minor and the top 8 the major: 0x01020304 gives
// build 772 (0x0304), minor 2 and major 1.
Version Version::from_u32(std::uint32_t word) {
    Version version;
    version.build = static_cast<std::uint16_t>(word);
    version.minor = static_cast<std::uint8_t>(word >> 16);
    version.major = static_cast<std::uint8_t>(word >> 24);
    return version;
}

std::uint32_t Version::to_u32() const {
    // The exact inverse of `from_u32`. Each part is widened to 32 bits before its shift; otherwise
    // a major of 128 or more would be shifted into the sign bit of an int.
    return static_cast<std::uint32_t>(build) | (static_cast<std::uint32_t>(minor) << 16) |
           (static_cast<std::uint32_t>(major) << 24);
}

// Lists the parts in their packed order, lowest bits first, unlike the dotted form.
std::string to_string(const Version& version) {
    return "Version { build: " + std::to_string(version.build) +
           ", minor: " + std::to_string(version.minor) +
           ", major: " + std::to_string(version.major) + " }";
}

std::string to_dotted_string(const Version& version) {
    // Major comes first here, so 0x01020304 prints as 1.2.772.
    return std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
           std::to_string(version.build);
}

}  // namespace talvex::system
