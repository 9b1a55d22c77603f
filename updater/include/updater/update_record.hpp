#pragma once
// The update record: one JSON line per served device, appended to a file the programs choose
// from their --log option, or else the system's log folder, or else the user's state folder;
// and, without --log, one journal entry per served device too.

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "talvex/result.hpp"
#include "talvex/unique_fd.hpp"
#include "updater/service_record.hpp"

namespace updater::record {

// One line of the record, newline included.
std::string to_json_line(const ServiceRecord& record);
// A time as the record writes it: "2026-12-18T09:52:02Z".
std::string iso8601_utc(std::chrono::system_clock::time_point time);

// Where a record may go, best first: the --log file alone when given; else the system's log
// file, then the one under $XDG_STATE_HOME (default ~/.local/state). Empty values count as unset.
std::vector<std::string> candidate_files(const std::optional<std::string>& log_file,
                                         const char* xdg_state_home, const char* home);

// An open record file. Each line goes out in one append-mode write, so lines of two programs
// never mix; a line is in the file whole or not at all. A record rotated away (renamed, and a new
// one made under its name) is followed: the next line goes to the new file.
class RecordFile {
public:
    // The first candidate whose folders can be made and whose file opens for appending without
    // following a symbolic link: a regular file with no other name, of root or of this user, or
    // one that the group of a folder closed to others may write anyway. A record this makes in a
    // folder that its group may write is made writable by the group.
    static talvex::Result<RecordFile> open(const std::vector<std::string>& candidates);

    const std::string& path() const { return path_; }
    // Why the first candidate was passed over, when a later one was taken.
    const std::optional<std::string>& first_refused() const { return first_refused_; }
    // A line written in part (a full file system) is cut off again before the error returns.
    talvex::Result<void> append(const ServiceRecord& record);

private:
    RecordFile(std::string path, talvex::UniqueFd fd, std::optional<std::string> first_refused)
        : path_(std::move(path)), fd_(std::move(fd)), first_refused_(std::move(first_refused)) {}

    talvex::Result<void> follow_rotation();

    std::string path_;
    talvex::UniqueFd fd_;
    std::optional<std::string> first_refused_;
};

// The journal entry of one record: MESSAGE_ID, MESSAGE, PRIORITY (info for a device that ends up
// with its image, warning for any other), SYSLOG_IDENTIFIER, a VELKAR_*
// field for each known field of the line (VELKAR_MODEL, ...) and VELKAR_RECORD, the line itself.
std::vector<std::string> journal_fields(const ServiceRecord& record);

// Takes one journal entry as its "NAME=value" fields.
using JournalSend = std::function<void(const std::vector<std::string>& fields)>;

// systemd's journal where it runs; elsewhere entries are dropped.
JournalSend system_journal();

// Who keeps the record: stamped on every record.
struct Stamp {
    std::string host;
    std::string program;
    std::string program_version;
};

// This program on this host, as every record of it is stamped.
Stamp program_stamp(std::string_view program, std::string_view program_version);
// The record as the file and the journal get it: `record` with the stamp's fields.
ServiceRecord stamped(ServiceRecord record, const Stamp& stamp);

// What both programs show when records are not kept: "Update records are off: " and why.
std::string records_off(const std::string& why);
// What both programs show when records go to a later place than the first: "Update records go
// to ", where, and why the first was passed over.
std::string records_elsewhere(const std::string& path, const std::string& why);

// A program's record: each record is stamped, its line goes to the file until one cannot be
// written (from then on the file is off and nothing more is written there), and every record goes
// to the journal when there is one. Services end on threads of their own, so it may be used from
// any thread.
class RecordSink {
public:
    RecordSink(RecordFile file, Stamp stamp, JournalSend journal)
        : file_(std::move(file)), stamp_(std::move(stamp)), journal_(std::move(journal)) {}

    // Fails with the text to show ("Update records are off: ...") when the line is not kept: the
    // write that turned the file off, and every record after it.
    talvex::Result<void> append(const ServiceRecord& record);
    // That text once records are off; empty while they are kept.
    std::optional<std::string> off() const;
    // The records_elsewhere text when the file is not the first place; empty when it is.
    std::optional<std::string> elsewhere() const;
    // Why records went off, unworded; empty while they are kept.
    std::optional<std::string> off_why() const;
    // Where the lines go, and why the first place was passed over when it was.
    const std::string& path() const { return file_.path(); }
    const std::optional<std::string>& first_refused() const { return file_.first_refused(); }

private:
    RecordFile file_;
    const Stamp stamp_;
    const JournalSend journal_;
    mutable std::mutex mutex_;
    std::optional<std::string> off_why_;
};

// The record sink for a program's --log option and its environment; an error tells why records
// are off. Without --log the records also go to the system's journal; with it, to that file
// alone.
talvex::Result<std::shared_ptr<RecordSink>> open_sink(const std::optional<std::string>& log_file,
                                                      std::string_view program,
                                                      std::string_view program_version);

}  // namespace updater::record
