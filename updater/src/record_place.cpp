// Where the update record goes.

#include <cstdlib>
#include <filesystem>

#include "updater/update_record.hpp"

namespace updater::record {
namespace {

constexpr const char* system_record = "/var/log/velkar-updater/updates.jsonl";
constexpr const char* state_record = "velkar-updater/updates.jsonl";

bool set(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

std::vector<std::string> candidate_files(const std::optional<std::string>& log_file,
                                         const char* xdg_state_home, const char* home) {
    if (log_file) return {*log_file};
    std::vector<std::string> files{system_record};
    if (set(xdg_state_home)) {
        files.push_back((std::filesystem::path(xdg_state_home) / state_record).string());
    } else if (set(home)) {
        files.push_back((std::filesystem::path(home) / ".local" / "state" / state_record).string());
    }
    return files;
}

talvex::Result<std::function<void(const ServiceRecord&)>> open_sink(
    const std::optional<std::string>& log_file) {
    auto file = RecordFile::open(
        candidate_files(log_file, std::getenv("XDG_STATE_HOME"), std::getenv("HOME")));
    if (!file) return talvex::Error{file.error()};
    // A line that cannot be written is lost alone; the update it tells of has already ended.
    return std::function<void(const ServiceRecord&)>(
        [shared = std::make_shared<RecordFile>(std::move(*file))](const ServiceRecord& record) {
            (void)shared->append(record);
        });
}

}  // namespace updater::record
