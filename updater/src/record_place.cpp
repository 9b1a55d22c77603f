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

std::string records_off(const std::string& why) { return "Update records are off: " + why; }

talvex::Result<void> RecordSink::append(const ServiceRecord& record) {
    std::lock_guard lock(mutex_);
    if (!off_) {
        if (auto kept = file_.append(record); !kept) off_ = records_off(kept.error());
    }
    if (off_) return talvex::Error{*off_};
    return {};
}

std::optional<std::string> RecordSink::off() const {
    std::lock_guard lock(mutex_);
    return off_;
}

talvex::Result<std::shared_ptr<RecordSink>> open_sink(const std::optional<std::string>& log_file) {
    auto file = RecordFile::open(
        candidate_files(log_file, std::getenv("XDG_STATE_HOME"), std::getenv("HOME")));
    if (!file) return talvex::Error{file.error()};
    return std::make_shared<RecordSink>(std::move(*file));
}

}  // namespace updater::record
