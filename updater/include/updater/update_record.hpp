#pragma once
// The update record: one JSON line per served device, appended to a file the programs choose
// from their --log option, or else the system's log folder, or else the user's state folder.

#include <functional>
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
// never mix, and a failed write loses that line only.
class RecordFile {
public:
    // The first candidate whose folders can be made and whose file opens for appending.
    static talvex::Result<RecordFile> open(const std::vector<std::string>& candidates);

    const std::string& path() const { return path_; }
    talvex::Result<void> append(const ServiceRecord& record) const;

private:
    RecordFile(std::string path, talvex::UniqueFd fd)
        : path_(std::move(path)), fd_(std::move(fd)) {}

    std::string path_;
    talvex::UniqueFd fd_;
};

// The engine's record sink for a program's --log option and its environment; an error tells
// why records are off.
talvex::Result<std::function<void(const ServiceRecord&)>> open_sink(
    const std::optional<std::string>& log_file);

}  // namespace updater::record
