#pragma once
// What the engine tells its programs: facts, never texts. Each service of a port and the idle
// engine emit these into one queue; each program words them itself (its presenter), and the
// update record is folded from the same events. Nothing here knows how a fact is shown.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "talvex/clock.hpp"
#include "talvex/file.hpp"
#include "talvex/protocol/update.hpp"
#include "talvex/system.hpp"

namespace updater {

// How one service of a port ended: the row, the single-device screen, the trace and the
// record's `outcome` and `ending` all come from this one value.
enum class Ending : std::uint8_t {
    Completed,        // the transfer ran to the device's Complete
    AlreadyComplete,  // the device said Complete before any transfer
    EarlyComplete,    // the device said Complete before the image's last block was sent
    ApplicationMode,  // the device runs its application, not its bootloader
    NoImageForModel,  // no image in the catalogue for the device's model
    NoAnswer,         // the device never answered within the information window
    UnknownModel,     // the device answered with a model number that is not in the model table
    FailedToConnect,  // the port could not be opened
    PortInUse,        // another program holds the port
    Disconnected,     // the device went (hang-up, or its port left the list)
    TimeLimit,        // the transfer limit was reached
    NotCompleted,     // any other end of a service that did not complete
    Stopped,          // the program stopped the engine during the service
};

// The record's stable machine word for an ending: "completed", "time_limit", ...
std::string_view ending_name(Ending ending);
// The product's words for an ending, the same on every face and in the record's `outcome`:
// "Update Complete", "Failed to Connect", "No answer from the device", ...
std::string_view ending_text(Ending ending);
// Completed and AlreadyComplete. A device that said Complete before its last block went is not.
constexpr bool is_complete(Ending ending) {
    return ending == Ending::Completed || ending == Ending::AlreadyComplete;
}

// --- facts of one port's service, in the order a service can emit them ---

// The service has begun: the port is about to be opened. What udev knew of it was read when the
// port appeared, before the device could restart and leave the bus.
struct Opening {
    std::string usb_serial;    // empty where udev does not know the port's USB device
    std::string usb_vendor;    // idVendor, four hexadecimal digits
    std::string usb_product;   // idProduct
    std::string socket;        // hub socket (short USB port path, e.g. "1-1.3"); empty: unknown
    std::string socket_label;  // the bench's label for that socket ("A1"); empty: none mapped
};
// The port is open.
struct Connected {};
// An Information message arrived, during the device check or during the transfer.
struct InformationReceived {
    talvex::protocol::Information information;
    bool in_transfer = false;
};
// The information window is over and the device named its model (never None).
struct Identified {
    talvex::system::ModelNumber model = talvex::system::ModelNumber::None;
    talvex::system::Version device_version{};
    talvex::system::ModeUpdate mode = talvex::system::ModeUpdate::None;
};
// The image of the device's model that is acted on.
struct ImageChosen {
    std::string file;  // its path
    talvex::system::Version version{};
    std::string sha256;  // of the file's bytes, lower-case hexadecimal
    std::uint16_t block_count = 0;
};
// The transfer asks where the device wants to begin.
struct LocationAsked {};
// The device named a block within the location window.
struct Located {
    talvex::protocol::UpdateLocation location;
};
// The location window is over.
struct LocationDone {};
// The first update goes out now: time estimates count from here (the event's `at`).
struct FirstBlock {};
// The device asked for a block: the transfer is now at `index` of `of` blocks.
struct Asked {
    std::uint16_t index = 0;
    std::uint16_t of = 0;
    std::uint32_t resends = 0;  // pending updates sent again by the resend rule, so far
};
// The service is over; always the last fact of a port's service, and never dropped.
struct Ended {
    Ending ending = Ending::NotCompleted;
    std::uint32_t resends = 0;  // pending updates sent again by the resend rule
};

// --- facts of the idle engine ---

// One file of the firmware folder as the catalogue read it.
struct CatalogueEntry {
    std::string file;
    std::optional<talvex::file::EncryptedBinaryHeader> header;  // set when it is an image
};
// The firmware folder was read.
struct CatalogueRead {
    std::optional<std::string> executable;  // path of the running program
    std::string folder;
    bool folder_exists = false;
    std::vector<CatalogueEntry> images;  // the images taken, in the catalogue's order
};
// The catalogue holds no image (true) or holds images again (false).
struct FolderEmpty {
    bool empty = true;
};
// The port list was looked at and its size changed.
struct PortCount {
    std::size_t count = 0;
};
// A port is plugged while every place of the bench is taken: it is served once one frees up.
struct PortWaiting {};
// The port left the port list once its service had ended (or while it waited).
struct PortGone {};

// --- facts of the program around the engine (its record, its metrics and its hub labels) ---

// The update records cannot be kept: not at the start, or a line could not be written.
struct RecordsOff {
    std::string why;
};
// The update records go to a later place than the first, which was passed over.
struct RecordsElsewhere {
    std::string path;
    std::string why;  // why the first place was passed over
};
// The bench's metrics file cannot be written.
struct MetricsOff {
    std::string why;
};
// The bench's hub socket labels cannot be read.
struct LabelsOff {
    std::string why;
};

using Fact = std::variant<Opening, Connected, InformationReceived, Identified, ImageChosen,
                          LocationAsked, Located, LocationDone, FirstBlock, Asked, Ended,
                          CatalogueRead, FolderEmpty, PortCount, PortWaiting, PortGone, RecordsOff,
                          RecordsElsewhere, MetricsOff, LabelsOff>;

struct ServiceEvent {
    std::string port;           // empty for facts of the idle engine that name no port
    talvex::clock::Nanos at{};  // the engine's monotonic clock
    std::chrono::system_clock::time_point wall;  // the engine's wall clock, for records
    Fact fact;
};

}  // namespace updater
