/*
 * Turns what stat reports into an identity that compares by value, from a result already at hand
 * or from a path.
 */
#include "catalogue/file_identity.hpp"

#include <chrono>

namespace updater {
namespace {

talvex::clock::Nanos as_nanos(const timespec& time) {
    // Both parts go into one count, so 5 s and 20 ns give 5000000020 ns, and two changes within
    // the same second still differ.
    return std::chrono::seconds(time.tv_sec) + talvex::clock::Nanos(time.tv_nsec);
}

}  // namespace

FileIdentity identity_of(const struct stat& info) {
    return FileIdentity{.device = static_cast<std::uint64_t>(info.st_dev),
                        .inode = static_cast<std::uint64_t>(info.st_ino),
                        .size = static_cast<std::int64_t>(info.st_size),
                        .modified = as_nanos(info.st_mtim),
                        .changed = as_nanos(info.st_ctim)};
}

std::optional<FileIdentity> identity_at(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return identity_of(info);
}

}  // namespace updater
