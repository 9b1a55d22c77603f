#pragma once
// The file node_exporter's textfile collector reads: always whole. Each write goes to a new file
// beside it, which then replaces it by a rename, so a reader sees the old figures or the new ones.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "talvex/result.hpp"

namespace metrics {

class MetricsFile {
public:
    explicit MetricsFile(std::filesystem::path path) : path_(std::move(path)) {}

    // Replaces the file with `text`, readable by all (0644). On failure the old file is left as
    // it was and no temporary file stays behind.
    talvex::Result<void> replace(std::string_view text) const;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Where the figures go without --metrics: node_exporter's textfile folder of Debian's
// prometheus-node-exporter, when it is there and this user may write in it.
inline constexpr std::string_view textfile_folder = "/var/lib/prometheus/node-exporter";
inline constexpr std::string_view file_name = "velkar_updater.prom";

// The option's file when given; otherwise the file VELKAR_METRICS_FILE names when it is set
// (none when it is set but empty: how tests and trials keep off the machine's own folder);
// otherwise `file_name` in `folder` when that is a folder this process may write in; else none.
std::optional<std::filesystem::path> metrics_path(
    const std::optional<std::string>& option,
    const std::filesystem::path& folder = std::filesystem::path(textfile_folder));

}  // namespace metrics
