#pragma once
// The update record: one JSON line per served device, appended to a file the programs choose
// from their --log option, or else the system's log folder, or else the user's state folder.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "talvex/result.hpp"
#include "talvex/unique_fd.hpp"
#include "updater/service_record.hpp"

namespace updater::record {

// One line of the record, newline included.
std::string to_json_line(const ServiceRecord& record);

// Where a record may go, best first: the --log file alone when given; else the system's log
// file, then the one under $XDG_STATE_HOME (default ~/.local/state). Empty values count as unset.
std::vector<std::string> candidate_files(const std::optional<std::string>& log_file,
                                         const char* xdg_state_home, const char* home);

// An open record file. Each line goes out in one append-mode write, so lines of two programs
// never mix; a line is in the file whole or not at all.
class RecordFile {
public:
    // The first candidate whose folders can be made and whose file opens for appending without
    // following a symbolic link: a regular file with no other name, of root or of this user.
    static talvex::Result<RecordFile> open(const std::vector<std::string>& candidates);

    const std::string& path() const { return path_; }
    // A line written in part (a full file system) is cut off again before the error returns.
    talvex::Result<void> append(const ServiceRecord& record) const;

private:
    RecordFile(std::string path, talvex::UniqueFd fd)
        : path_(std::move(path)), fd_(std::move(fd)) {}

    std::string path_;
    talvex::UniqueFd fd_;
};

// What both programs show when records are not kept: "Update records are off: " and why.
std::string records_off(const std::string& why);

// A program's record: lines go to its file until one cannot be written; from then on records
// are off and nothing more is written. Services end on threads of their own, so it may be used
// from any thread.
class RecordSink {
public:
    explicit RecordSink(RecordFile file) : file_(std::move(file)) {}

    // Fails with the text to show ("Update records are off: ...") when the record is not kept:
    // the write that turned records off, and every record after it.
    talvex::Result<void> append(const ServiceRecord& record);
    // That text once records are off; empty while they are kept.
    std::optional<std::string> off() const;

private:
    const RecordFile file_;
    mutable std::mutex mutex_;
    std::optional<std::string> off_;
};

// The record sink for a program's --log option and its environment; an error tells why records
// are off.
talvex::Result<std::shared_ptr<RecordSink>> open_sink(const std::optional<std::string>& log_file);

}  // namespace updater::record
