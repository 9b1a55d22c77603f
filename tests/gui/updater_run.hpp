#pragma once
// velkar_updater installed into a fresh folder and started with the engine's test probe on, so
// that a test can read what the page shows and call its functions.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "child_process.hpp"

namespace gui_test {

// A throw-away installation: the program, optionally the engine library beside it, and a
// firmware folder the test fills.
class Installation {
public:
    explicit Installation(bool engine_beside = true);
    ~Installation();
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path program() const { return folder_ / "velkar_updater"; }
    std::filesystem::path firmware() const { return folder_ / "firmware"; }
    void add_firmware(const std::string& name, const std::string& bytes) const;
    void copy_firmware(const std::filesystem::path& image) const;

private:
    std::filesystem::path folder_;
};

struct PageElement {
    std::string text;
    std::string width;  // inline style width
};

class RunningUpdater {
public:
    RunningUpdater(const Installation& installation, std::vector<std::string> environment = {},
                   const std::vector<std::string>& removed = {},
                   const std::vector<std::string>& arguments = {});

    ChildProcess& process() { return process_; }
    // Answer lines of one probe command, without the "probe " prefix and the end line.
    std::vector<std::string> probe(const std::string& command);
    std::map<std::string, PageElement> dump();
    // Waits until the page's element `id` shows `text`; gives what it showed last.
    std::string wait_for_text(const std::string& id, const std::string& text,
                              std::chrono::milliseconds limit);

private:
    ChildProcess process_;
};

// A probe script: what the bench rows show, one line of cells per row (with the row's class), and
// whether the single view is hidden.
inline constexpr const char* kReadRows =
    "JSON.stringify([Array.from(document.querySelectorAll('#devices tr'), (r) => "
    "Array.from(r.cells, (c) => c.textContent).join('|') + (r.className ? ' ' + r.className : "
    "'')), ['model_number', 'firmware_version', 'status'].map((id) => "
    "$('#' + id).parentElement.style.display).join(',') + ',' + "
    "$('#progress_track').style.display + ',' + $('#devices').style.display])";

// The engine library's path in the build, and other built programs.
std::filesystem::path built_engine_library();
std::filesystem::path built_program();

}  // namespace gui_test
