#pragma once
// The real velkar_updater_cli from a folder of its own, in a tmux pane, with devices plugged in
// and out through the plug-in harness. For tests that run inside `plug-harness run`.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tmux_session.hpp"

namespace cli::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline constexpr int device_end_timeout_ms = 60'000;
// A loaded machine stretches every step; this bounds waits for rows, never paces a test.
inline constexpr auto row_limit = 120s;

inline std::string read_file(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool make_image(const fs::path& path, const std::string& model, const std::string& version,
                       int size) {
    return run_command({VELKAR_MKIMAGE, "--model", model, "--image-version", version, "--size",
                        std::to_string(size), path.string()})
               .status == 0;
}

// The program from a directory of its own, with firmware/ as each test fills it.
class PluggedProgram : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy_file(VELKAR_UPDATER_CLI, dir() / "velkar_updater_cli");
        fs::create_directory(dir() / "firmware");
        devices_ = dir() / "devices";
        fs::create_directory(devices_);
    }

    // The harness's /sys outlives each test, so a device still plugged is unplugged here.
    void TearDown() override {
        while (!plugged_.empty()) unplug(*plugged_.begin());
    }

    // Makes /dev/`name` a USB serial port reaching the pseudo-terminal `pty`.
    bool plug(const std::string& pty, const std::string& name = "ttyUSB0") {
        return plug_together({{name, pty}});
    }

    // Several (name, pseudo-terminal) ports at once, as through a hub: a listing sees all or none.
    bool plug_together(const std::vector<std::pair<std::string, std::string>>& ports) {
        std::vector<std::string> command{PLUG_HARNESS, "plug"};
        for (const auto& [name, pty] : ports) {
            command.push_back(name);
            command.push_back(pty);
        }
        if (run_command(command).status != 0) return false;
        // A name may carry the hub ports of its socket: "ttyUSB0@1.3".
        for (const auto& port : ports) plugged_.insert(port.first.substr(0, port.first.find('@')));
        return true;
    }

    // By value: the name may be the set's own element, which the erase frees.
    bool unplug(std::string name = "ttyUSB0") {
        plugged_.erase(name);
        return run_command({PLUG_HARNESS, "unplug", name}).status == 0;
    }

    fs::path dir() const { return directory_.path(); }
    fs::path firmware() const { return dir() / "firmware"; }
    fs::path devices() const { return devices_; }

    // `environment`: assignments put before the command, such as "TERM=vt220 ". The update
    // record stays in dir(), unless `options` name another --log.
    void start_program(const std::string& options = "", const std::string& environment = "") {
        tmux_.emplace("cd '" + dir().string() + "' && " + environment +
                          "./velkar_updater_cli --log updates.jsonl " + options +
                          "; exec sleep 600",
                      80, 24);
        tmux_->record_output((dir() / "terminal-output").string());
        // The version line keeps its first text until a device is served, whatever the status.
        ASSERT_TRUE(shown("Waiting for new device."));
        // The engine notes the ports present when it starts, and a port in that snapshot is never
        // served: give it time to take the snapshot before a device is plugged in, as a person
        // would.
        std::this_thread::sleep_for(500ms);
    }

    std::string written_since(std::size_t offset) const {
        const std::string all = read_file(dir() / "terminal-output");
        return offset < all.size() ? all.substr(offset) : std::string();
    }
    std::size_t written_so_far() const { return read_file(dir() / "terminal-output").size(); }

    // On screen now, or written to the terminal for a drawing that has already been replaced.
    bool shown(const std::string& text, std::size_t written_after = 0) const {
        bool seen = false;
        tmux_->wait_for([&](const std::vector<std::string>& lines) {
            for (const auto& line : lines) seen = seen || line.find(text) != std::string::npos;
            seen = seen || written_since(written_after).find(text) != std::string::npos;
            return seen;
        });
        return seen;
    }

    TempDir directory_;
    fs::path devices_;
    std::optional<TmuxSession> tmux_;
    std::set<std::string> plugged_;  // names under /dev
};

}  // namespace cli::testing
