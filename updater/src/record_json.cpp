// The JSON form of one update record.

#include <cstdio>
#include <ctime>
#include <string_view>

#include "updater/update_record.hpp"

namespace updater::record {
namespace {

// Ports, file names and USB strings come from outside: quotes, backslashes and control
// characters are escaped. Their other bytes are UTF-8 already: the catalogue takes no other
// file names, and the kernel names its devices and converts USB strings to UTF-8.
std::string json_string(std::string_view text) {
    if (text.empty()) return "null";
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string iso8601_utc(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace

std::string to_json_line(const ServiceRecord& record) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", record.seconds);
    return "{\"time\":\"" + iso8601_utc(record.started) + "\"" + ",\"ended\":\"" +
           iso8601_utc(record.ended) + "\"" + ",\"port\":" + json_string(record.port) +
           ",\"socket\":" + json_string(record.socket) +
           ",\"socket_label\":" + json_string(record.socket_label) +
           ",\"usb_serial\":" + json_string(record.usb_serial) +
           ",\"usb_vendor\":" + json_string(record.usb_vendor) +
           ",\"usb_product\":" + json_string(record.usb_product) +
           ",\"model\":" + json_string(record.model) +
           ",\"device_version\":" + json_string(record.device_version) +
           ",\"image_file\":" + json_string(record.image_file) +
           ",\"image_version\":" + json_string(record.image_version) +
           ",\"image_sha256\":" + json_string(record.image_sha256) +
           ",\"outcome\":" + json_string(record.outcome) +
           ",\"ending\":" + json_string(record.ending) + ",\"seconds\":" + seconds +
           ",\"resends\":" + std::to_string(record.resends) + "}\n";
}

}  // namespace updater::record
