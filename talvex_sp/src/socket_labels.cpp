#include "talvex_sp/socket_labels.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "talvex/unique_fd.hpp"

namespace talvex_sp {
namespace {

constexpr std::string_view blanks = " \t\r";

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "a socket";
}

talvex::Error file_error(const std::string& path, const std::string& why) {
    return talvex::Error{path + ": " + why};
}

talvex::Error unreadable(const std::string& path, int error) {
    return file_error(path, std::string("cannot be read: ") + std::strerror(error));
}

talvex::Error not_regular(const std::string& path, mode_t mode) {
    return file_error(path, std::string("is ") + kind_of(mode) + ", not a regular file");
}

// The whole text of the file; nothing when there is no file. Anything but a regular file is
// refused before it is opened (opening a FIFO waits for a writer, a serial port raises its
// lines), and looked at again once open, in case it was swapped meanwhile. At most `limit`
// bytes are read, however much the file holds or grows.
talvex::Result<std::optional<std::string>> small_file_text(const std::string& path,
                                                           std::size_t limit) {
    struct stat seen {};
    if (::stat(path.c_str(), &seen) != 0) {
        if (errno == ENOENT) return std::optional<std::string>();
        return unreadable(path, errno);
    }
    if (!S_ISREG(seen.st_mode)) return not_regular(path, seen.st_mode);
    // Non-blocking: a FIFO put in its place between the two looks must not hold us up either.
    const talvex::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.valid() || ::fstat(fd.get(), &seen) != 0) return unreadable(path, errno);
    if (!S_ISREG(seen.st_mode)) return not_regular(path, seen.st_mode);
    const std::string too_large = "larger than " + std::to_string(limit) + " bytes";
    if (static_cast<std::size_t>(seen.st_size) > limit) return file_error(path, too_large);
    // One byte more than the limit tells a file that grew past it since.
    std::string text(limit + 1, '\0');
    std::size_t length = 0;
    for (ssize_t count = 1; count != 0 && length < text.size();) {
        count = ::read(fd.get(), text.data() + length, text.size() - length);
        if (count < 0 && errno != EINTR) return unreadable(path, errno);
        if (count > 0) length += static_cast<std::size_t>(count);
    }
    if (length > limit) return file_error(path, too_large);
    text.resize(length);
    return std::optional<std::string>(std::move(text));
}

}  // namespace

talvex::Result<SocketLabels> SocketLabels::parse(std::string_view text) {
    SocketLabels labels;
    for (std::size_t number = 1; !text.empty(); ++number) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        line = trimmed(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        const auto gap = line.find_first_of(blanks);
        const std::string where = "line " + std::to_string(number) + ": ";
        if (gap == std::string_view::npos) {
            return talvex::Error{where + "the socket " + std::string(line) + " has no label"};
        }
        const std::string socket(line.substr(0, gap));
        if (!labels.labels_.emplace(socket, trimmed(line.substr(gap))).second) {
            return talvex::Error{where + "the socket " + socket + " is labelled twice"};
        }
    }
    return labels;
}

talvex::Result<SocketLabels> SocketLabels::read(const std::string& path) {
    const auto text = small_file_text(path, max_socket_labels_size);
    if (!text) return talvex::Error{text.error()};
    if (!*text) return SocketLabels();
    auto labels = parse(**text);
    if (!labels) return file_error(path, labels.error());
    return labels;
}

std::optional<std::string> SocketLabels::label(std::string_view socket) const {
    const auto found = labels_.find(socket);
    if (found == labels_.end()) return std::nullopt;
    return found->second;
}

}  // namespace talvex_sp
