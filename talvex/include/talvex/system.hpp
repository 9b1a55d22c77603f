#pragma once
// Device identity: the codes by which devices name themselves, their model and update state.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace talvex::system {

// One-byte address of a kind of device, carried as sender and receiver of every frame.
enum class DeviceType : std::uint8_t {
    None = 0x00,
    Drone = 0x10,
    Controller = 0x20,
    Link = 0x30,
    LinkClient = 0x31,
    BleClient = 0x32,
    BleServer = 0x33,
    Range = 0x40,
    Host = 0x70,
    Remote0 = 0x80,
    Remote1 = 0x81,
    Remote2 = 0x82,
    Tester = 0xA0,
    Monitor = 0xA1,
    Updater = 0xA2,
    Encrypter = 0xA3,
    Whispering = 0xFE,
    Broadcasting = 0xFF,
};

// The code itself when it is a known device code, otherwise None.
DeviceType device_type_from_u8(std::uint8_t byte);
// True for the 18 known codes, None included.
bool is_device_type_code(std::uint8_t byte);

// 32-bit model code: byte 0 variant, byte 1 device type, byte 2 family, byte 3 zero.
enum class ModelNumber : std::uint32_t {
    None = 0x00000000,
    QuessaDroneP1 = 0x00031001,
    QuessaDroneP2 = 0x00031002,
    QuessaDroneP3 = 0x00031003,
    QuessaDroneP4 = 0x00031004,
    QuessaDroneP5 = 0x00031005,
    QuessaDroneP6 = 0x00031006,
    QuessaDroneP7 = 0x00031007,
    QuessaDroneP8 = 0x00031008,
    QuessaDroneP9 = 0x00031009,
    QuessaDroneP10 = 0x0003100A,
    QuessaControllerP1 = 0x00032001,
    QuessaControllerP2 = 0x00032002,
    QuessaControllerP3 = 0x00032003,
    QuessaControllerP4 = 0x00032004,
    QuessaControllerP5 = 0x00032005,
    QuessaLinkP0 = 0x00033000,
    QuessaTesterP4 = 0x0003A004,
    QuessaTesterP6 = 0x0003A006,
    QuessaTesterP7 = 0x0003A007,
    VelkarDroneP5 = 0x00041005,
    VelkarDroneP6 = 0x00041006,
    VelkarDroneP7 = 0x00041007,
    VelkarControllerP1 = 0x00042001,
    VelkarControllerP2 = 0x00042002,
    VelkarControllerP3 = 0x00042003,
    VelkarControllerP4 = 0x00042004,
    VelkarLinkP0 = 0x00043000,
    VelkarTesterP6 = 0x0004A006,
    VelkarTesterP7 = 0x0004A007,
    LumvikDroneP2 = 0x00071002,
    LumvikBleClientP0 = 0x00073200,
    LumvikBleClientP5 = 0x00073205,
    LumvikBleServerP2 = 0x00073302,
    LumvikTesterP5 = 0x0007A005,
    LumvikTesterP6 = 0x0007A006,
    LumvikMonitorP4 = 0x0007A104,
    LumvikMonitorP5 = 0x0007A105,
    TorrelDroneP0 = 0x00081000,
    TorrelDroneP1 = 0x00081001,
    TorrelTesterP6 = 0x0008A006,
    TorrelMonitorP6 = 0x0008A106,
    PavixDroneP0 = 0x00091000,
    PavixDroneP1 = 0x00091001,
    PavixDroneP2 = 0x00091002,
    PavixTesterP6 = 0x0009A006,
};

// Checked conversion: the model for each of the 46 known values (0 included), empty otherwise.
std::optional<ModelNumber> model_number_from_u32(std::uint32_t value);
// The model with this name (e.g. "VelkarDroneP5"), empty for an unknown name.
std::optional<ModelNumber> model_number_from_name(std::string_view name);
// The four bytes of the value, least significant first.
std::array<std::uint8_t, 4> to_array(ModelNumber model);
// The model's name, e.g. "VelkarDroneP5".
std::string to_string(ModelNumber model);

// The device's update-mode state.
enum class ModeUpdate : std::uint8_t {
    None = 0,
    Ready = 1,
    Update = 2,
    Complete = 3,
    Failed = 4,
    NotAvailable = 5,
    RunApplication = 6,
    NotRegistered = 7,
    EndOfType = 8,
};

// 1 to 8 give that mode; every other byte gives None.
ModeUpdate mode_update_from_u8(std::uint8_t byte);
std::string to_string(ModeUpdate mode);

// Firmware version, packed on the wire as one little-endian word: build bits 0-15, minor 16-23,
// major 24-31.
struct Version {
    std::uint16_t build = 1;
    std::uint8_t minor = 1;
    std::uint8_t major = 21;

    static Version from_u32(std::uint32_t word);
    std::uint32_t to_u32() const;
    friend bool operator==(const Version&, const Version&) = default;
};

// "Version { build: 1, minor: 1, major: 21 }"
std::string to_string(const Version& version);
// "21.1.1": major, minor and build as the user reads them.
std::string to_dotted_string(const Version& version);

}  // namespace talvex::system
