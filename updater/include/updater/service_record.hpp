#pragma once
// What the engine tells about each device it served, for the update record: folded from the
// service's facts and handed over once the service has ended.

#include <chrono>
#include <cstdint>
#include <string>

namespace updater {

struct ServiceRecord {
    std::chrono::system_clock::time_point started;
    std::chrono::system_clock::time_point ended;
    // Which bench and which program served the device: stamped by the record's sink.
    std::string host;
    std::string program;          // "velkar_updater_cli"
    std::string program_version;  // "0.2.0"
    std::string port;
    std::string socket;          // hub socket, e.g. "1.3"; empty: unknown
    std::string socket_label;    // the bench's label for that socket; empty: none mapped
    std::string usb_serial;      // empty where udev does not know the port's USB device
    std::string usb_vendor;      // idVendor, four hexadecimal digits
    std::string usb_product;     // idProduct
    std::string model;           // empty when no device said who it is
    std::string device_version;  // "21.1.5"
    std::string image_file;      // the image acted on; empty when none was
    std::string image_version;
    std::string image_sha256;  // of the image file's bytes, lower-case hexadecimal
    std::string outcome;       // the ending in the product's words: "Update Complete", ...
    std::string ending;        // the ending's stable machine word: "completed", "no_answer", ...
    bool completed = false;    // the device ends up with its image (Completed, AlreadyComplete)
    double seconds = 0.0;
    std::uint32_t resends = 0;  // pending updates sent again by the resend rule
};

}  // namespace updater
