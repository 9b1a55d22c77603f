// Where the update record goes.

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "updater/update_record.hpp"

namespace updater::record {
namespace {

constexpr const char* system_record = "/var/log/velkar-updater/updates.jsonl";
constexpr const char* state_record = "velkar-updater/updates.jsonl";

bool set(const char* value) { return value != nullptr && *value != '\0'; }

std::string host_name() {
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

}  // namespace

std::vector<std::string> candidate_files(const std::optional<std::string>& log_file,
                                         const char* xdg_state_home, const char* home) {
    if (log_file) return {*log_file};
    std::vector<std::string> files{system_record};
    if (set(xdg_state_home)) {
        files.push_back((std::filesystem::path(xdg_state_home) / state_record).string());
    } else if (set(home)) {
        files.push_back((std::filesystem::path(home) / ".local" / "state" / state_record).string());
    }
    return files;
}

Sink make_sink(RecordFile file, Stamp stamp, JournalSend journal) {
    // A line that cannot be written is lost alone; the update it tells of has already ended.
    return [shared = std::make_shared<RecordFile>(std::move(file)), stamp = std::move(stamp),
            journal = std::move(journal)](const ServiceRecord& service) {
        ServiceRecord record = service;
        record.host = stamp.host;
        record.program = stamp.program;
        record.program_version = stamp.program_version;
        (void)shared->append(record);
        if (journal) journal(journal_fields(record));
    };
}

talvex::Result<Sink> open_sink(const std::optional<std::string>& log_file, std::string_view program,
                               std::string_view program_version) {
    auto file = RecordFile::open(
        candidate_files(log_file, std::getenv("XDG_STATE_HOME"), std::getenv("HOME")));
    if (!file) return talvex::Error{file.error()};
    Stamp stamp{host_name(), std::string(program), std::string(program_version)};
    // A file of one's own choosing is the whole record: runs with --log (tests, trials) stay off
    // the machine's journal.
    return make_sink(std::move(*file), std::move(stamp), log_file ? nullptr : system_journal());
}

}  // namespace updater::record
