#include "metrics/metrics_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "talvex/unique_fd.hpp"

namespace metrics {
namespace {

talvex::Error fault(std::string_view what, const std::filesystem::path& path, int error) {
    return {std::string(what) + " " + path.string() + ": " + std::strerror(error)};
}

// errno of the write that failed, or 0.
int write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const auto written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

}  // namespace

talvex::Result<void> MetricsFile::replace(std::string_view text) const {
    // The temporary name does not end in .prom, so the collector never reads it. The text goes
    // straight to the descriptor, so nothing waits in a buffer at the rename; there is no fsync:
    // a live figure is written again within the second, and an SD card is spared the writes.
    std::string temporary = path_.string() + ".XXXXXX";
    talvex::UniqueFd fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd.valid()) return fault("cannot create a file beside", path_, errno);
    const auto discard = [&](std::string_view what, int error) {
        ::unlink(temporary.c_str());
        return fault(what, path_, error);
    };
    if (const int error = write_all(fd.get(), text); error != 0)
        return discard("cannot write", error);
    if (::fchmod(fd.get(), 0644) != 0) return discard("cannot make readable", errno);
    if (::close(fd.release()) != 0) return discard("cannot write", errno);
    if (::rename(temporary.c_str(), path_.c_str()) != 0) return discard("cannot replace", errno);
    return {};
}

std::optional<std::filesystem::path> metrics_path(const std::optional<std::string>& option,
                                                  const std::filesystem::path& folder) {
    if (option) return std::filesystem::path(*option);
    if (const char* chosen = std::getenv("VELKAR_METRICS_FILE")) {
        if (*chosen == '\0') return std::nullopt;
        return std::filesystem::path(chosen);
    }
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return std::nullopt;
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return std::nullopt;
    return folder / file_name;
}

}  // namespace metrics
