#pragma once
// What tells one state of a file from another without reading it: the inode, the size and the
// kernel's modification and change times. Writing, truncating, renaming over it or changing its
// rights gives a new identity; reading it does not.

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

#include "talvex/clock.hpp"

namespace updater {

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    talvex::clock::Nanos modified{};
    // Stamped by the kernel itself, so unlike the modification time a copy that keeps the
    // original's times (cp -p, tar) cannot put it in the past.
    talvex::clock::Nanos changed{};

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

FileIdentity identity_of(const struct stat& info);
// The file at `path`, links followed; none when it cannot be reached.
std::optional<FileIdentity> identity_at(const std::string& path);

}  // namespace updater
