// Appending update records to their file.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "updater/update_record.hpp"

namespace updater::record {
namespace {

talvex::Result<talvex::UniqueFd> open_for_append(const std::string& path) {
    std::error_code error;
    const auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    if (error) return talvex::Error{"cannot make " + folder.string() + ": " + error.message()};
    // Non-blocking: a FIFO or a device named as the record can neither hold up the start nor,
    // when full, an update; a line it cannot take at once is lost alone.
    talvex::UniqueFd fd(
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0664));
    if (!fd.valid()) return talvex::Error{"cannot open " + path + ": " + std::strerror(errno)};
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
    return talvex::Error{path_ + ": the line was cut short"};
}

}  // namespace updater::record
