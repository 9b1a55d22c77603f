/*
 * Flattens a ServiceRecord into one ordered list of named texts. journal_fields makes a journal
 * field of each non-empty one, so renaming an entry here renames its journal field too.
 */
#include "record_fields.hpp"

#include <cstdio>
#include <ctime>

#include "updater/update_record.hpp"

namespace updater::record {

// Cut to whole seconds and given in UTC, whatever the machine's time zone; the epoch reads
// 1970-01-01T00:00:00Z. gmtime_r fills the local `utc`, so threads share no buffer.
std::string iso8601_utc(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

namespace {

// Milliseconds are kept: 12.3456 gives "12.346" and zero gives "0.000", so the text is never
// empty.
std::string seconds_text(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

}  // namespace

// A text left empty means the value is unknown. Kind::Number marks what JSON writes without
// quotes.
std::vector<RecordField> record_fields(const ServiceRecord& record) {
    using Kind = RecordField::Kind;
    return {
        {"time", iso8601_utc(record.started)},
        {"ended", iso8601_utc(record.ended)},
        {"host", record.host},
        {"program", record.program},
        {"program_version", record.program_version},
        {"port", record.port},
        {"socket", record.socket},
        {"socket_label", record.socket_label},
        {"usb_serial", record.usb_serial},
        {"usb_vendor", record.usb_vendor},
        {"usb_product", record.usb_product},
        {"model", record.model},
        {"device_version", record.device_version},
        {"image_file", record.image_file},
        {"image_version", record.image_version},
        {"image_sha256", record.image_sha256},
        {"outcome", record.outcome},
        {"ending", record.ending},
        {"seconds", seconds_text(record.seconds), Kind::Number},
        {"resends", std::to_string(record.resends), Kind::Number},
    };
}

}  // namespace updater::record
