// Appending update records to their file.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "updater/update_record.hpp"

namespace updater::record {
namespace {

enum class Creation : std::uint8_t { Allowed, Never };

std::filesystem::path folder_of(const std::string& path) {
    const auto folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? "." : folder;
}

// A folder that the members of its group may add files to, as the system's record folder.
bool shared_by_a_group(const struct stat& folder) { return (folder.st_mode & S_IWGRP) != 0; }

// Only the folder's owner and group can put anything under the record's name in a folder that is
// closed to others. A file their group may write already gives none of them more through a name
// of their own (a hard link) or by being theirs: any member may append to it.
bool group_may_write_anyway(const std::string& path, const struct stat& file) {
    struct stat folder {};
    if (::stat(folder_of(path).c_str(), &folder) != 0) return false;
    return (folder.st_mode & S_IWOTH) == 0 && folder.st_gid == file.st_gid &&
           (file.st_mode & S_IWGRP) != 0;
}

// The record folder is shared by the members of a group: what is found under the record's name
// may have been put there by any of them, so only a plain file of root or of this user is taken,
// or one that their group may write anyway.
talvex::Result<void> check_kept_file(const std::string& path, int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return talvex::Error{path + ": " + std::strerror(errno)};
    if (!S_ISREG(status.st_mode)) return talvex::Error{path + " is not a regular file"};
    const bool own = status.st_uid == 0 || status.st_uid == ::geteuid();
    if (own && status.st_nlink == 1) return {};
    if (group_may_write_anyway(path, status)) return {};
    if (!own) {
        return talvex::Error{path + " belongs to another user (uid " +
                             std::to_string(status.st_uid) + ")"};
    }
    // A hard link would carry the line into a file that also lives elsewhere.
    return talvex::Error{path + " has other names (hard links)"};
}

// A record made in a folder that a group shares is the group's to append to, whatever the umask
// of the program that happened to make it.
talvex::Result<void> share_new_record(const std::string& path, int fd) {
    struct stat folder {};
    if (::stat(folder_of(path).c_str(), &folder) != 0 || !shared_by_a_group(folder)) return {};
    if (::fchmod(fd, 0664) != 0) {
        return talvex::Error{"cannot make " + path +
                             " writable by its group: " + std::strerror(errno)};
    }
    return {};
}

talvex::Result<talvex::UniqueFd> open_for_append(const std::string& path, Creation creation) {
    if (creation == Creation::Allowed) {
        std::error_code error;
        const auto folder = std::filesystem::path(path).parent_path();
        if (!folder.empty()) std::filesystem::create_directories(folder, error);
        if (error) return talvex::Error{"cannot make " + folder.string() + ": " + error.message()};
    }
    // Non-blocking: a FIFO or a device named as the record cannot hold up the start before it
    // is refused. Never through a link, which anyone in the folder's group could have planted.
    constexpr int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY;
    talvex::UniqueFd fd;
    bool created = false;
    if (creation == Creation::Allowed) {
        fd = talvex::UniqueFd(::open(path.c_str(), flags | O_CREAT | O_EXCL, 0664));
        created = fd.valid();
    }
    if (!fd.valid() && (creation == Creation::Never || errno == EEXIST)) {
        fd = talvex::UniqueFd(::open(path.c_str(), flags));
    }
    if (!fd.valid() && errno == ELOOP) {
        return talvex::Error{path + " is a symbolic link; records are never written through one"};
    }
    if (!fd.valid()) return talvex::Error{"cannot open " + path + ": " + std::strerror(errno)};
    if (created) {
        if (auto shared = share_new_record(path, fd.get()); !shared) {
            return talvex::Error{shared.error()};
        }
    }
    if (auto kept = check_kept_file(path, fd.get()); !kept) return talvex::Error{kept.error()};
    return fd;
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

talvex::Result<RecordFile> RecordFile::open(const std::vector<std::string>& candidates) {
    std::string why = "no place for it";
    std::optional<std::string> first_refused;
    for (const auto& path : candidates) {
        auto fd = open_for_append(path, Creation::Allowed);
        if (fd) return RecordFile(path, std::move(*fd), std::move(first_refused));
        why = fd.error();
        if (!first_refused) first_refused = why;
    }
    return talvex::Error{why};
}

// Rotation renames the record and makes a new, empty one of root in its place (logrotate's
// `create`); the new one is taken by its name, never made here, so that nobody's program can
// take the name before logrotate does.
talvex::Result<void> RecordFile::follow_rotation() {
    struct stat held {};
    if (::fstat(fd_.get(), &held) != 0) return talvex::Error{path_ + ": " + std::strerror(errno)};
    struct stat named {};
    if (::lstat(path_.c_str(), &named) == 0 && same_file(named, held)) return {};
    auto reopened = open_for_append(path_, Creation::Never);
    if (reopened) {
        fd_ = std::move(*reopened);
        return {};
    }
    // Between the rename and the new file's owner and mode being set, the held file, now the
    // newest rotated one, still takes the line; once it has no name left the line would be lost.
    if (held.st_nlink > 0) return {};
    return talvex::Error{reopened.error()};
}

talvex::Result<void> RecordFile::append(const ServiceRecord& record) {
    if (auto followed = follow_rotation(); !followed) return followed;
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
