// Appending update records to their file.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "updater/update_record.hpp"

namespace updater::record {
namespace {

// The record folder is shared by the members of a group: what is found under the record's name
// may have been put there by any of them, so only a plain file of root or of this user is taken.
talvex::Result<void> check_kept_file(const std::string& path, int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return talvex::Error{path + ": " + std::strerror(errno)};
    if (!S_ISREG(status.st_mode)) return talvex::Error{path + " is not a regular file"};
    if (status.st_uid != 0 && status.st_uid != ::geteuid()) {
        return talvex::Error{path + " belongs to another user (uid " +
                             std::to_string(status.st_uid) + ")"};
    }
    // A hard link would carry the line into a file that also lives elsewhere.
    if (status.st_nlink != 1) return talvex::Error{path + " has other names (hard links)"};
    return {};
}

talvex::Result<talvex::UniqueFd> open_for_append(const std::string& path) {
    std::error_code error;
    const auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    if (error) return talvex::Error{"cannot make " + folder.string() + ": " + error.message()};
    // Non-blocking: a FIFO or a device named as the record cannot hold up the start before it
    // is refused. Never through a link, which anyone in the folder's group could have planted.
    talvex::UniqueFd fd(::open(
        path.c_str(),
        O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY, 0664));
    if (!fd.valid() && errno == ELOOP) {
        return talvex::Error{path + " is a symbolic link; records are never written through one"};
    }
    if (!fd.valid()) return talvex::Error{"cannot open " + path + ": " + std::strerror(errno)};
    if (auto kept = check_kept_file(path, fd.get()); !kept) return talvex::Error{kept.error()};
    return fd;
}

}  // namespace

talvex::Result<RecordFile> RecordFile::open(const std::vector<std::string>& candidates) {
    std::string why = "no place for it";
    for (const auto& path : candidates) {
        auto fd = open_for_append(path);
        if (fd) return RecordFile(path, std::move(*fd));
        why = fd.error();
    }
    return talvex::Error{why};
}

talvex::Result<void> RecordFile::append(const ServiceRecord& record) const {
    const std::string line = to_json_line(record);
    const ssize_t written = ::write(fd_.get(), line.data(), line.size());
    if (written == static_cast<ssize_t>(line.size())) return {};
    if (written < 0) return talvex::Error{path_ + ": " + std::strerror(errno)};
    // A part line would glue the next one to it and stop every JSON reader there: cut it away.
    const std::string cut = path_ + ": only " + std::to_string(written) + " of " +
                            std::to_string(line.size()) + " bytes of a line could be written";
    const off_t end = ::lseek(fd_.get(), 0, SEEK_CUR);
    if (end < 0 || ::ftruncate(fd_.get(), end - written) != 0) {
        return talvex::Error{cut + ", and they could not be taken back: " + std::strerror(errno)};
    }
    return talvex::Error{cut + " (they were taken back)"};
}

}  // namespace updater::record
