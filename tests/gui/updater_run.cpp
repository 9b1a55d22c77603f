/*
 * Puts a copy of the built program in its own temporary folder, runs it as a child process and
 * talks to it in lines of text. Commands go in through the process, answers come back on its error
 * stream, and a probe ends with a fixed closing line. Reading the page and waiting for a text are
 * both built on that one exchange. A run keeps no hold on its installation, whose destructor
 * deletes the folder, so the installation should outlive it.
 */
#include "updater_run.hpp"

#include <stdlib.h>

#include <fstream>
#include <thread>

namespace gui_test {

namespace fs = std::filesystem;

namespace {

// The update record goes to the installation's folder, never to the machine's: a later --log
// among the arguments wins.
std::vector<std::string> program_and(const Installation& installation,
                                     const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{installation.program().string(), "--log",
                                  (installation.folder() / "updates.jsonl").string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

// JSON string literal (as JSON.stringify writes it) back to its UTF-8 text.
std::string unquote_json(const std::string& quoted) {
    std::string text;
    // Starts past the opening quote and stops before the closing one; adding to i rather than
    // subtracting from size() keeps an empty string from wrapping round.
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        char c = quoted[i];
        if (c != '\\') {
            text += c;
            continue;
        }
        c = quoted[++i];
        switch (c) {
            case 'n':
                text += '\n';
                break;
            case 't':
                text += '\t';
                break;
            case 'r':
                text += '\r';
                break;
            case 'b':
                text += '\b';
                break;
            case 'f':
                text += '\f';
                break;
            case 'u': {
                const auto code = std::stoul(quoted.substr(i + 1, 4), nullptr, 16);
                i += 4;
                text += static_cast<char>(code);  // only control characters come escaped
                break;
            }
            // An escaped quote, backslash or slash stands for itself.
            default:
                text += c;
        }
    }
    return text;
}

}  // namespace

fs::path built_engine_library() { return ENGINE_LIBRARY; }
fs::path built_program() { return VELKAR_UPDATER; }

Installation::Installation(bool engine_beside) {
    // mkdtemp fills in the X's in place, so it needs a writable string; program() depends on
    // folder_ being set before the copy.
    std::string pattern = (fs::temp_directory_path() / "velkar-gui-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    fs::copy_file(built_program(), program());
    if (engine_beside) fs::copy_file(built_engine_library(), folder_ / "libsciter-gtk.so");
}

Installation::~Installation() {
    // With an error code remove_all reports failure instead of throwing, which would end the test
    // program from a destructor.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

void Installation::add_firmware(const std::string& name, const std::string& bytes) const {
    fs::create_directories(firmware());
    std::ofstream(firmware() / name, std::ios::binary) << bytes;
}

void Installation::copy_firmware(const fs::path& image) const {
    fs::create_directories(firmware());
    fs::copy_file(image, firmware() / image.filename());
}

RunningUpdater::RunningUpdater(const Installation& installation,
                               std::vector<std::string> environment,
                               const std::vector<std::string>& removed,
                               const std::vector<std::string>& arguments)
    : process_(program_and(installation, arguments),
               environment_with((environment.push_back("VELKAR_ENGINE_PROBE=1"), environment),
                                removed)) {}

std::vector<std::string> RunningUpdater::probe(const std::string& command) {
    process_.write_line(command);
    std::vector<std::string> answer;
    const auto lines = process_.read_until(
        ChildProcess::Stream::Err, [](const std::string& line) { return line == "probe end"; },
        20s);
    // A timeout becomes an ordinary answer, so a comparison fails showing it, and dump() skips it
    // for having no tabs.
    if (!lines) return {"no answer"};
    for (const auto& line : *lines) {
        // "probe called 0" becomes "called 0"; other error output is dropped.
        if (line.rfind("probe ", 0) == 0 && line != "probe end") answer.push_back(line.substr(6));
    }
    return answer;
}

std::map<std::string, PageElement> RunningUpdater::dump() {
    std::map<std::string, PageElement> elements;
    for (const auto& line : probe("dump")) {
        const std::size_t first = line.find('\t');
        const std::size_t last = line.rfind('\t');
        if (first == std::string::npos || first == last) continue;
        elements[line.substr(0, first)] = PageElement{
            unquote_json(line.substr(first + 1, last - first - 1)), line.substr(last + 1)};
    }
    return elements;
}

std::string RunningUpdater::wait_for_text(const std::string& id, const std::string& text,
                                          std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // An id absent from the dump reads as empty text. The page is read at least once, even with a
    // zero limit.
    std::string seen = dump()[id].text;
    while (seen != text && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);
        seen = dump()[id].text;
    }
    return seen;
}

}  // namespace gui_test
