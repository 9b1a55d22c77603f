// The update record as journal entries: a line of benches can gather them with the journal's own
// upload, and find them all by one message id.

#include <sys/uio.h>
#include <systemd/sd-journal.h>

#include <algorithm>
#include <cctype>

#include "record_fields.hpp"
#include "updater/update_record.hpp"

namespace updater::record {
namespace {

// Chosen once for every version: journalctl MESSAGE_ID=046d88f8b6674a5b9314468bb2c16b80
constexpr std::string_view record_message_id = "046d88f8b6674a5b9314468bb2c16b80";

std::string journal_name(std::string_view field_name) {
    std::string name = "VELKAR_";
    std::ranges::transform(field_name, std::back_inserter(name),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name;
}

// What journalctl shows on the entry's line: the port, the model when known, and the outcome.
std::string summary(const ServiceRecord& record) {
    std::string text = record.port;
    if (!record.model.empty()) text += " " + record.model;
    return text + ": " + record.outcome;
}

}  // namespace

std::vector<std::string> journal_fields(const ServiceRecord& record) {
    std::vector<std::string> fields{
        "MESSAGE_ID=" + std::string(record_message_id),
        "MESSAGE=" + summary(record),
        // Warning for a device left without its image, so `journalctl -p warning` lists them.
        record.completed ? "PRIORITY=6" : "PRIORITY=4",
    };
    if (!record.program.empty()) fields.push_back("SYSLOG_IDENTIFIER=" + record.program);
    for (const auto& field : record_fields(record)) {
        if (!field.value.empty()) fields.push_back(journal_name(field.name) + "=" + field.value);
    }
    std::string line = to_json_line(record);
    line.pop_back();
    fields.push_back("VELKAR_RECORD=" + line);
    return fields;
}

JournalSend system_journal() {
    return [](const std::vector<std::string>& fields) {
        std::vector<iovec> parts;
        parts.reserve(fields.size());
        for (const auto& field : fields) {
            parts.push_back({const_cast<char*>(field.data()), field.size()});
        }
        // Without a journal (no systemd, a container) the entry is dropped: the file has it.
        (void)sd_journal_sendv(parts.data(), static_cast<int>(parts.size()));
    };
}

}  // namespace updater::record
