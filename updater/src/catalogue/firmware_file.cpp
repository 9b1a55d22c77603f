#include "catalogue/firmware_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "talvex/unique_fd.hpp"

namespace updater {
namespace {

using talvex::clock::Nanos;
constexpr Nanos settle_time = std::chrono::seconds(1);

EntryLook refused(EntryKind kind, int error = 0) {
    EntryLook look;
    look.kind = kind;
    look.error = error;
    return look;
}

EntryKind kind_of(mode_t mode) {
    if (S_ISREG(mode)) return EntryKind::Image;
    if (S_ISDIR(mode)) return EntryKind::Folder;
    if (S_ISFIFO(mode)) return EntryKind::Fifo;
    if (S_ISCHR(mode)) return EntryKind::CharacterDevice;
    if (S_ISBLK(mode)) return EntryKind::BlockDevice;
    return EntryKind::Socket;
}

EntryLook unreachable(const std::string& path, int error) {
    if (error == ELOOP) return refused(EntryKind::LinkLoop);
    if (error != ENOENT) return refused(EntryKind::Unreadable, error);
    struct stat link {};
    return refused(::lstat(path.c_str(), &link) == 0 ? EntryKind::DanglingLink
                                                     : EntryKind::Missing);
}

// Reads at most `size` bytes: a file that grows meanwhile is never read past what was checked.
bool read_at_most(int fd, std::size_t size, std::vector<std::uint8_t>& bytes) {
    bytes.resize(size);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t count = ::read(fd, bytes.data() + got, size - got);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return false;
        if (count == 0) break;
        got += static_cast<std::size_t>(count);
    }
    bytes.resize(got);
    return true;
}

talvex::file::EncryptedBinaryHeader header_of(const std::vector<std::uint8_t>& bytes) {
    return talvex::file::EncryptedBinaryHeader::decode(
        std::span<const std::uint8_t, talvex::file::header_size>(bytes.data(),
                                                                 talvex::file::header_size));
}

talvex::file::EncryptedBinary image_of(const std::string& path, std::vector<std::uint8_t> bytes) {
    talvex::file::EncryptedBinary image;
    image.path = path;
    image.header = header_of(bytes);
    image.data = std::move(bytes);
    image.loaded = true;
    return image;
}

// Opens `path` when it is a regular file (links followed) of a size an image can have; `look`
// then says Image with the size, else why not.
talvex::UniqueFd open_sized(const std::string& path, struct stat& before, EntryLook& look) {
    if (::stat(path.c_str(), &before) != 0) {
        look = unreachable(path, errno);
        return talvex::UniqueFd();
    }
    // Nothing but a regular file is opened: a FIFO can block the opener for good, and a device
    // may act on being opened.
    look = refused(kind_of(before.st_mode));
    if (look.kind != EntryKind::Image) return talvex::UniqueFd();
    talvex::UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid()) look = refused(EntryKind::Unreadable, errno);
    // What was opened counts, should the name have been given to something else meanwhile.
    else if (::fstat(file.get(), &before) != 0)
        look = refused(EntryKind::Unreadable, errno);
    else
        look = refused(kind_of(before.st_mode));
    if (look.kind != EntryKind::Image) return talvex::UniqueFd();
    look.size = static_cast<std::uint64_t>(before.st_size);
    if (look.size <= talvex::file::header_size)
        look.kind = EntryKind::TooSmall;
    else if (!talvex::file::is_addressable(look.size))
        look.kind = EntryKind::TooLarge;
    return look.kind == EntryKind::Image ? std::move(file) : talvex::UniqueFd();
}

}  // namespace

std::optional<talvex::file::EncryptedBinaryHeader> read_header(const std::string& path) {
    struct stat info {};
    EntryLook look;
    const auto file = open_sized(path, info, look);
    std::vector<std::uint8_t> bytes;
    if (!file.valid() || !read_at_most(file.get(), talvex::file::header_size, bytes) ||
        bytes.size() != talvex::file::header_size) {
        return std::nullopt;
    }
    return header_of(bytes);
}

bool has_settled(const FileIdentity& file, Nanos now) {
    // A change stamped more than a second ahead of the clock happened before the clock was set
    // back, not during a copy going on now.
    const Nanos age = now - file.changed;
    return age >= settle_time || age <= -settle_time;
}

FileLook look_at_file(const std::string& path, Nanos now) {
    struct stat before {};
    FileLook file;
    const auto opened = open_sized(path, before, file.look);
    if (!opened.valid()) return file;
    file.identity = identity_of(before);
    // Nothing is read of a file changed too recently to be taken: a copy going on costs nothing.
    if (!has_settled(file.identity, now)) {
        file.look.kind = EntryKind::NotSettled;
        file.look.settles_at = file.identity.changed + settle_time;
        return file;
    }
    std::vector<std::uint8_t> bytes;
    if (!read_at_most(opened.get(), file.look.size, bytes)) {
        file.look = refused(EntryKind::Unreadable, errno);
        return file;
    }
    struct stat after {};
    if (::fstat(opened.get(), &after) != 0) {
        file.look = refused(EntryKind::Unreadable, errno);
        return file;
    }
    if (identity_of(after) != file.identity || bytes.size() != file.look.size) {
        file.look.kind = EntryKind::NotSettled;
        file.look.settles_at = now + settle_time;
        return file;
    }
    file.look.image = image_of(path, std::move(bytes));
    return file;
}

}  // namespace updater
