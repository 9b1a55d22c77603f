#pragma once
// What sets the two programs apart, in one description: where each engine message goes, how
// progress is written, how often it is reported and whether a completed update ends the cycle.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace updater {

// Progress as the front end takes it: a text (terminal) or thousandths of a percent (window).
using Progress = std::variant<std::string, std::int64_t>;

// Every message the engine can give besides the model, version and progress values.
enum class Note : std::uint8_t {
    ExecutablePath,         // quoted path of the running executable
    FirmwareFolder,         // quoted folder path, " is Exists : ", true/false
    CatalogueEntry,         // "0 / Name: <path>"
    CatalogueHeader,        // header text of the entry above
    NoFirmwareFiles,        // "No firmware files"
    FirmwareFilesFound,     // "" once images are in a folder that had none
    PortCount,              // "Number of serialport: N"
    ConnectAttempt,         // "Connect to : <port>"
    ConnectAttemptShort,    // "Connect to <port>"
    Connected,              // "Connected"
    FailedToConnect,        // "Failed to Connect"
    InformationInCheck,     // "Received Information..." while asking who the device is
    NoFirmwareForModel,     // "Can't find available firmware file"
    ReconnectBootloader,    // "Reconnect with bootloader mode"
    UpdateComplete,         // "Update Complete"
    WaitingForNewDevice,    // "Waiting for connect New device."
    LocationWithPercent,    // "UpdateLocation..." / block count / percent
    LocationWithCount,      // "UpdateLocation..." / block count
    CheckLocationAsked,     // "Check UpdateLocation"
    CheckLocationDone,      // "Check update location"
    FirstBlock,             // "Transfer first block"
    TimeText,               // "12 sec / 30 sec / 42 sec"
    InformationInTransfer,  // "Received Information..." during the transfer
    DeviceDisconnected,     // "Device disconnected"
    Count_
};

struct Route {
    bool status = false;
    bool trace = false;
};

enum class ProgressForm : std::uint8_t { PercentText, Thousandths };

struct Face {
    std::array<Route, static_cast<std::size_t>(Note::Count_)> routes{};
    ProgressForm progress_form = ProgressForm::PercentText;
    // Reports in the transfer loop: "over once interval + 1 ms have passed".
    std::int64_t progress_interval_ms = 0;
    std::int64_t time_interval_ms = 0;
    bool time_before_progress = false;        // order of the two reports in one pass
    bool progress_needs_moved_block = false;  // no progress while the device is at block 0
    bool progress_after_location = false;     // progress of the index named in the location window
    std::optional<Progress> progress_on_information;  // after each Information in the transfer
    std::optional<Progress> progress_on_complete;     // after "Update Complete" in the transfer
    bool complete_ends_cycle = false;                 // a completed update returns from the driver

    const Route& route(Note note) const { return routes[static_cast<std::size_t>(note)]; }
};

const Face& terminal_face();
const Face& window_face();

// The progress value of block `index` out of `block_count` in the face's form.
Progress progress_value(const Face& face, std::uint16_t index, std::uint16_t block_count);

}  // namespace updater
