// The real velkar_updater_cli in a real terminal (tmux): its first screen, every kind of key
// ending it cleanly, mouse and resize not ending it, and no terminal at all.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "styled_cells.hpp"
#include "tmux_session.hpp"

namespace cli {
namespace {

using testing::TempDir;
using testing::TmuxSession;
namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string at_column(int column, const std::string& text) {
    return std::string(column, ' ') + text;
}

// The real program keeps its record beside it; a stand-in takes no such option.
std::string record_option(const fs::path& program) {
    return program.filename() == "velkar_updater_cli" ? " --log updates.jsonl " : " ";
}

// A copy of the program (or of another that takes the terminal as it does) in a directory of its
// own, with one image in firmware/ so the engine waits quietly for a device, run in a tmux pane
// that reports its exit status and terminal settings. The program's update record stays in that
// directory: a later --log among the arguments wins.
class ProgramInTmux {
public:
    explicit ProgramInTmux(const std::string& arguments_and_redirections = "", int columns = 80,
                           int rows = 24, const std::string& environment = "",
                           const fs::path& program = VELKAR_UPDATER_CLI) {
        const fs::path dir = directory_.path();
        fs::copy_file(program, dir / program.filename());
        fs::create_directory(dir / "firmware");
        fs::create_directory(dir / "empty");
        // A VelkarDroneP5 image of 48 bytes: a folder of files naming no known model holds no
        // image.
        const unsigned char header[16] = {0x05, 0x10, 0x04, 0x00, 0x1C, 0x00, 0x03, 0x15,
                                          0x20, 0x00, 0x00, 0x00, 0xE5, 0x07, 0x05, 0x0C};
        std::ofstream(dir / "firmware" / "sample.bin")
            << std::string(std::begin(header), std::end(header)) << std::string(32, 'x');
        // stty.after appears whole (renamed into place), so a reader never sees it half written.
        const std::string command =
            "cd '" + dir.string() + "' && stty -g > stty.before; " + environment + "./" +
            program.filename().string() + record_option(program) + arguments_and_redirections +
            "; echo \"EXIT=$?\"; stty -g > stty.next; mv stty.next stty.after; "
            "exec sleep 600";
        tmux_.emplace(command, columns, rows);
    }

    const TmuxSession& tmux() const { return *tmux_; }
    fs::path file(const std::string& name) const { return fs::path(directory_.path()) / name; }

    bool shows_first_screen() const { return tmux_->wait_for_text("Press any key to exit."); }

    // The exit status once the program has ended and the shell has noted the terminal settings.
    std::optional<int> exit_status() const {
        std::optional<int> status;
        tmux_->wait_for([&](const std::vector<std::string>& lines) {
            for (const auto& line : lines) {
                if (line.rfind("EXIT=", 0) == 0 && fs::exists(file("stty.after"))) {
                    status = std::stoi(line.substr(5));
                }
            }
            return status.has_value();
        });
        return status;
    }

    bool terminal_settings_restored() const {
        return read_file(file("stty.before")) == read_file(file("stty.after"));
    }

private:
    TempDir directory_;
    std::optional<TmuxSession> tmux_;
};

TEST(Terminal, FirstScreenShowsTheInitialTextsWithMouseCaptureOnAndTheCursorHidden) {
    ProgramInTmux program;
    ASSERT_TRUE(program.shows_first_screen());
    const auto lines = program.tmux().screen();
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines[6], at_column(31, "velkar_updater_cli"));
    EXPECT_EQ(lines[8], at_column(28, "Waiting for new device."));
    EXPECT_EQ(lines[13], at_column(38, "0.0%"));
    EXPECT_EQ(lines[18], at_column(29, "Press any key to exit."));
    // The texts take the terminal's own colours, readable on a dark and a light terminal alike.
    const auto styled = program.tmux().screen_with_attributes();
    for (const std::size_t row : {6u, 8u, 18u}) {
        for (const auto& cell : testing::styled_cells(styled[row])) {
            EXPECT_EQ(cell.foreground, -1) << "line " << row;
            EXPECT_EQ(cell.background, -1) << "line " << row;
        }
    }
    EXPECT_EQ(program.tmux().pane_format(
                  "#{alternate_on} #{mouse_all_flag} #{mouse_sgr_flag} #{cursor_flag}"),
              "1 1 1 0");
    program.tmux().send_keys({"q"});
    EXPECT_EQ(program.exit_status(), 0);
}

struct KeyCase {
    const char* name;
    std::string tmux_key;
    std::string arguments;
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class AnyKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(AnyKey, EndsWithStatusZeroAndGivesTheTerminalBack) {
    ProgramInTmux program(GetParam().arguments);
    ASSERT_TRUE(program.shows_first_screen());
    program.tmux().send_keys({GetParam().tmux_key});
    EXPECT_EQ(program.exit_status(), 0);
    EXPECT_EQ(program.tmux().pane_format("#{alternate_on} #{mouse_any_flag} #{cursor_flag}"),
              "0 0 1");
    EXPECT_TRUE(program.terminal_settings_restored());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, AnyKey,
    ::testing::Values(KeyCase{"letter", "a", ""}, KeyCase{"enter", "Enter", ""},
                      KeyCase{"escape", "Escape", ""}, KeyCase{"arrow", "Up", ""},
                      KeyCase{"function_key", "F5", ""}, KeyCase{"ctrl_c", "C-c", ""},
                      KeyCase{"with_options", "x", "--firmware firmware --log records.jsonl"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Terminal, MouseAndResizeDoNotEndItAndTheNextDrawingFillsTheNewSize) {
    ProgramInTmux program;
    ASSERT_TRUE(program.shows_first_screen());
    // A click, its release and some motion, as SGR mouse reports.
    program.tmux().send_bytes("\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<35;40;12M");
    program.tmux().resize(100, 30);
    // At 100x30 the model sits on line 7, centred in 96 columns; the label on line 17.
    const bool redrawn = program.tmux().wait_for([](const std::vector<std::string>& lines) {
        return lines.size() == 30 && lines[7] == at_column(41, "velkar_updater_cli") &&
               lines[17] == at_column(48, "0.0%");
    });
    EXPECT_TRUE(redrawn);
    EXPECT_FALSE(program.tmux().wait_for_text("EXIT=", std::chrono::milliseconds(300)));
    program.tmux().send_keys({"Enter"});
    EXPECT_EQ(program.exit_status(), 0);
}

struct SignalCase {
    const char* name;
    const char* signal;
    int number;
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class EndingSignal : public ::testing::TestWithParam<SignalCase> {};

// The program is the child of the pane's shell.
std::optional<int> program_pid(int shell_pid) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        int pid = 0;
        std::string name;
        char state = 0;
        int parent = 0;
        if (stat >> pid >> name >> state >> parent && parent == shell_pid &&
            name.starts_with("(velkar_updater")) {
            return pid;
        }
    }
    return std::nullopt;
}

// Sent from outside, as a service manager, a closed terminal window or kill would: the program
// ends with 128 + the signal and the terminal is as it was before it started.
TEST_P(EndingSignal, GivesTheTerminalBackAndEndsWith128PlusTheSignal) {
    ProgramInTmux program;
    ASSERT_TRUE(program.shows_first_screen());
    const auto pid = program_pid(std::stoi(program.tmux().pane_format("#{pane_pid}")));
    ASSERT_TRUE(pid.has_value());
    ASSERT_EQ(std::system(
                  ("kill -" + std::string(GetParam().signal) + " " + std::to_string(*pid)).c_str()),
              0);
    EXPECT_EQ(program.exit_status(), 128 + GetParam().number);
    EXPECT_EQ(program.tmux().pane_format("#{alternate_on} #{mouse_any_flag} #{cursor_flag}"),
              "0 0 1");
    EXPECT_TRUE(program.terminal_settings_restored());
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal,
                         ::testing::Values(SignalCase{"term", "TERM", SIGTERM},
                                           SignalCase{"int", "INT", SIGINT},
                                           SignalCase{"hup", "HUP", SIGHUP},
                                           SignalCase{"quit", "QUIT", SIGQUIT}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FatalCase {
    const char* name;
    const char* argument;
    int status;  // as the shell tells it
};

void PrintTo(const FatalCase& c, std::ostream* out) { *out << c.name; }

class FatalError : public ::testing::TestWithParam<FatalCase> {};

// However it fails, the program leaves a terminal that a person can type into again.
TEST_P(FatalError, GivesTheTerminalBackBeforeTheProgramEnds) {
    ProgramInTmux program(GetParam().argument, 80, 24, "", CLI_FATAL_PROBE);
    EXPECT_EQ(program.exit_status(), GetParam().status);
    EXPECT_EQ(program.tmux().pane_format("#{alternate_on} #{mouse_any_flag} #{cursor_flag}"),
              "0 0 1");
    EXPECT_TRUE(program.terminal_settings_restored());
}

INSTANTIATE_TEST_SUITE_P(Errors, FatalError,
                         ::testing::Values(FatalCase{"failed_allocation", "bad_alloc",
                                                     128 + SIGABRT},
                                           FatalCase{"abort", "abort", 128 + SIGABRT},
                                           FatalCase{"crash", "segfault", 128 + SIGSEGV}),
                         [](const auto& info) { return std::string(info.param.name); });

// The exception that ended it is named once the terminal is back.
TEST(Terminal, FailedAllocationIsNamedOnStandardError) {
    ProgramInTmux program("bad_alloc 2> stderr.txt", 80, 24, "", CLI_FATAL_PROBE);
    EXPECT_EQ(program.exit_status(), 128 + SIGABRT);
    // The shell may add its own "Aborted" after it.
    const std::string said = read_file(program.file("stderr.txt"));
    EXPECT_EQ(said.rfind("Error: std::bad_alloc\n", 0), 0u) << said;
}

// The program ignores SIGPIPE: a reader gone away is a write error where it happens.
TEST(Terminal, BrokenPipesAreIgnored) {
    ProgramInTmux program;
    ASSERT_TRUE(program.shows_first_screen());
    const auto pid = program_pid(std::stoi(program.tmux().pane_format("#{pane_pid}")));
    ASSERT_TRUE(pid.has_value());
    std::ifstream status("/proc/" + std::to_string(*pid) + "/status");
    std::string line;
    unsigned long long ignored = 0;
    while (std::getline(status, line)) {
        if (line.rfind("SigIgn:", 0) == 0) ignored = std::stoull(line.substr(7), nullptr, 16);
    }
    EXPECT_NE(ignored & (1ULL << (SIGPIPE - 1)), 0u);
    program.tmux().send_keys({"q"});
    EXPECT_EQ(program.exit_status(), 0);
}

// A terminal that cannot place its cursor would get every screen drawn on one line.
TEST(Terminal, DumbTerminalGetsTheUnknownTerminalError) {
    ProgramInTmux program("2> stderr.txt", 80, 24, "TERM=dumb ");
    EXPECT_EQ(program.exit_status(), 1);
    EXPECT_EQ(read_file(program.file("stderr.txt")),
              "Error: creating the screen: unknown or unusable terminal type\n");
    EXPECT_TRUE(program.terminal_settings_restored());
}

// The folder beside the program holds an image; the one named by --firmware holds none.
TEST(Terminal, FirmwareOptionReplacesTheFolderBesideTheProgram) {
    ProgramInTmux program("--firmware empty");
    EXPECT_TRUE(program.tmux().wait_for_text("No firmware files"));
    program.tmux().send_keys({"q"});
    EXPECT_EQ(program.exit_status(), 0);
}

// Records that cannot be kept do not stop the program; the screen says so once, at the start.
TEST(Terminal, RecordsThatCannotBeKeptAreSaidOnScreen) {
    ProgramInTmux program("--log /proc/velkar/updates.jsonl");
    EXPECT_TRUE(program.tmux().wait_for_text("Update records are off"));
    program.tmux().send_keys({"q"});
    EXPECT_EQ(program.exit_status(), 0);
}

struct NoTerminalCase {
    const char* name;
    std::string redirections;
};

void PrintTo(const NoTerminalCase& c, std::ostream* out) { *out << c.name; }

class NoTerminal : public ::testing::TestWithParam<NoTerminalCase> {};

TEST_P(NoTerminal, GivesTheErrorLineAndStatusOne) {
    ProgramInTmux program(GetParam().redirections + " 2> stderr.txt");
    EXPECT_EQ(program.exit_status(), 1);
    const std::string error = read_file(program.file("stderr.txt"));
    EXPECT_EQ(error.rfind("Error: ", 0), 0u) << error;
    EXPECT_EQ(error.back(), '\n');
    EXPECT_TRUE(program.terminal_settings_restored());
}

INSTANTIATE_TEST_SUITE_P(Streams, NoTerminal,
                         ::testing::Values(NoTerminalCase{"input_not_a_terminal", "< /dev/null"},
                                           NoTerminalCase{"output_not_a_terminal", "> stdout.txt"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cli
