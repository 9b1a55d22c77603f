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
// Relative on purpose: candidate_files joins it to the user's state folder.
constexpr const char* state_record = "velkar-updater/updates.jsonl";

// A variable set to the empty string counts as unset, so an empty XDG_STATE_HOME falls through to
// HOME.
bool set(const char* value) { return value != nullptr && *value != '\0'; }

// The buffer is zeroed and its last byte is kept from gethostname, so a name cut to fit still ends
// in a null. On failure the host is empty, which the record treats as unknown.
std::string host_name() {
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

}  // namespace

// A log file that was asked for is the only candidate, so failing to open it never falls back
// elsewhere. Otherwise the system place comes first, then the user's: with only HOME=/home/u set,
// that is /home/u/.local/state/velkar-updater/updates.jsonl. With neither variable set, the system
// place stands alone.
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

std::string records_off(const std::string& why) { return "Update records are off: " + why; }

std::string records_elsewhere(const std::string& path, const std::string& why) {
    return "Update records go to " + path + ": " + why;
}

Stamp program_stamp(std::string_view program, std::string_view program_version) {
    return Stamp{host_name(), std::string(program), std::string(program_version)};
}

// Fills the three fields that Recorder leaves alone. The record is taken by value, so the caller's
// own stays unstamped.
ServiceRecord stamped(ServiceRecord record, const Stamp& stamp) {
    record.host = stamp.host;
    record.program = stamp.program;
    record.program_version = stamp.program_version;
    return record;
}

// The first failed write is remembered in `off_why_`. From then on the file is not tried again and
// each call returns that first reason, while the journal still gets its entry.
talvex::Result<void> RecordSink::append(const ServiceRecord& service) {
    const ServiceRecord record = stamped(service, stamp_);
    // The journal takes the record even when the file no longer can.
    if (journal_) journal_(journal_fields(record));
    // A short write is cut off the file's end again, so no other append through this sink may come
    // in between. The journal is called before the lock, so with several threads its order can
    // differ from the file's.
    std::lock_guard lock(mutex_);
    if (!off_why_) {
        if (auto kept = file_.append(record); !kept) off_why_ = kept.error();
    }
    if (off_why_) return talvex::Error{records_off(*off_why_)};
    return {};
}

std::optional<std::string> RecordSink::off() const {
    std::lock_guard lock(mutex_);
    if (!off_why_) return std::nullopt;
    return records_off(*off_why_);
}

// The bare reason, where off() gives it as a full sentence.
std::optional<std::string> RecordSink::off_why() const {
    std::lock_guard lock(mutex_);
    return off_why_;
}

// The file's place and why are set once it opens: read without the lock.
std::optional<std::string> RecordSink::elsewhere() const {
    const auto& why = file_.first_refused();
    if (!why) return std::nullopt;
    return records_elsewhere(file_.path(), *why);
}

// Fails only when no candidate can be opened, with the last one's error. The stamp is taken once
// here, so a later change of host name does not reach the records.
talvex::Result<std::shared_ptr<RecordSink>> open_sink(const std::optional<std::string>& log_file,
                                                      std::string_view program,
                                                      std::string_view program_version) {
    auto file = RecordFile::open(
        candidate_files(log_file, std::getenv("XDG_STATE_HOME"), std::getenv("HOME")));
    if (!file) return talvex::Error{file.error()};
    Stamp stamp = program_stamp(program, program_version);
    // A file of one's own choosing is the whole record: runs with --log (tests, trials) stay off
    // the machine's journal.
    return std::make_shared<RecordSink>(std::move(*file), std::move(stamp),
                                        log_file ? nullptr : system_journal());
}

}  // namespace updater::record
