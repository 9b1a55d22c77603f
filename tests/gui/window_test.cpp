// velkar_updater on an X server: its window, its page and how it ends. Runs under xvfb-run.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "updater_run.hpp"
#include "x_window.hpp"

namespace {

using namespace gui_test;
using Stream = ChildProcess::Stream;

constexpr auto kStartLimit = 60s;

// A program waiting for a device, shared by the page tests: starting WebKit is the slow part.
class WaitingProgram : public testing::Test {
protected:
    static void SetUpTestSuite() {
        installation_ = std::make_unique<Installation>();
        installation_->add_firmware("a.bin", std::string(40, 'x'));
        program_ = std::make_unique<RunningUpdater>(*installation_);
        x_ = std::make_unique<XSession>();
        window_ = x_->find_window(program_->process().pid(), kStartLimit);
        if (window_) x_->wait_for_title(*window_, "VELKAR UPDATER", kStartLimit);
    }
    static void TearDownTestSuite() {
        program_.reset();
        x_.reset();
        installation_.reset();
    }
    void SetUp() override { ASSERT_TRUE(window_.has_value()) << "no window appeared"; }

    static std::unique_ptr<Installation> installation_;
    static std::unique_ptr<RunningUpdater> program_;
    static std::unique_ptr<XSession> x_;
    static std::optional<Window> window_;
};

std::unique_ptr<Installation> WaitingProgram::installation_;
std::unique_ptr<RunningUpdater> WaitingProgram::program_;
std::unique_ptr<XSession> WaitingProgram::x_;
std::optional<Window> WaitingProgram::window_;

TEST_F(WaitingProgram, OpensItsCaptionedResizableWindow960By600) {
    EXPECT_EQ(x_->title(*window_), "VELKAR UPDATER");
    EXPECT_EQ(x_->size(*window_), (std::pair{960, 600}));
    EXPECT_TRUE(x_->resizable(*window_));
}

TEST_F(WaitingProgram, PageStartsWithEmptyLinesAnEmptyBarAndTheEngineVersion) {
    auto page = program_->dump();
    for (const char* id :
         {"model_number", "firmware_version", "time_remain", "status", "progress_update_value"}) {
        EXPECT_EQ(page[id].text, "") << id;
    }
    EXPECT_EQ(page["progress_update"].width, "0%");
    EXPECT_EQ(page["count"].text, "Updated: 0  Not updated: 0");
    EXPECT_EQ(page["version"].text, "1.0.0.1");
    EXPECT_EQ(page["revision"].text, "1");
}

TEST_F(WaitingProgram, ProgressSetsBarWidthAndTwoDecimalLabel) {
    struct Row {
        const char* value;
        const char* width;
        const char* label;
    };
    for (const Row& row : {Row{"50000", "50%", "50.00"}, Row{"100000", "100%", "100.00"},
                           Row{"2500", "2.5%", "2.50"}, Row{"0", "0%", "0.00"}}) {
        EXPECT_EQ(program_->probe(std::string("call onProgress ") + row.value),
                  std::vector<std::string>{"called 0"});
        auto page = program_->dump();
        EXPECT_EQ(page["progress_update"].width, row.width) << row.value;
        EXPECT_EQ(page["progress_update_value"].text, row.label) << row.value;
        EXPECT_EQ(page["time_remain"].text, "");
    }
}

TEST_F(WaitingProgram, HostileTextsShowLiterallyAndRunNothing) {
    struct Row {
        const char* function;
        const char* element;
        const char* text;
    };
    for (const Row& row : {
             Row{"onStatus", "status", "say \"hi\" and 'bye'"},
             Row{"onStatus", "status", "back\\slash \\\" \\n"},
             Row{"onModelNumber", "model_number",
                 "</script><script>document.title='owned'</script>"},
             Row{"onFirmawareVersion", "firmware_version",
                 "<img src=x onerror=\"document.title='owned'\"><b>bold</b>"},
             Row{"onStatus", "status", "${document.title='owned'}`);document.title='owned';("},
             Row{"onCount", "count", "Updated: 1  Not updated: <b>0</b>"},
         }) {
        EXPECT_EQ(program_->probe(std::string("call-text ") + row.function + " " + row.text),
                  std::vector<std::string>{"called 0"});
        EXPECT_EQ(program_->dump()[row.element].text, row.text);
    }
    EXPECT_EQ(program_->probe("eval document.querySelectorAll('b, img, script').length"),
              std::vector<std::string>{"value 1"});  // the page's own script only
    EXPECT_EQ(x_->title(*window_), "VELKAR UPDATER");
}

TEST_F(WaitingProgram, BenchRowsStandInForTheSingleViewFromTwoDevicesOn) {
    const std::string two =
        R"([{"port":"/dev/ttyUSB1","model":"VelkarDroneP5","versions":"21.1.5 -> 21.3.28",)"
        R"("progress":37210,"status":"12 sec / 30 sec / 42 sec","ended":false},)"
        R"({"port":"/dev/ttyUSB0","model":"<b>x</b>","versions":"","progress":0,)"
        R"("status":"Failed to Connect","ended":true}])";
    EXPECT_EQ(program_->probe("eval onDevices(" + two + "), " + kReadRows),
              std::vector<std::string>{
                  "value [[\"/dev/ttyUSB1|VelkarDroneP5|21.1.5 -> 21.3.28|37.21%|12 sec / 30 sec "
                  "/ 42 sec\",\"/dev/ttyUSB0|<b>x</b>||0.00%|Failed to Connect ended\"],"
                  "\"none,none,none,none,\"]"});
    EXPECT_EQ(program_->probe("eval document.querySelectorAll('#devices b').length"),
              std::vector<std::string>{"value 0"});
    // One row changes alone, named by its socket's label, its outcome coloured.
    const std::string done =
        R"({"port":"/dev/ttyUSB1","place":"A1","model":"VelkarDroneP5",)"
        R"("versions":"21.1.5 -> 21.3.28","progress":100000,"status":"Update Complete",)"
        R"("ended":true,"tone":"complete"})";
    EXPECT_EQ(program_->probe("eval onDeviceRow(0, " + done + "), " + kReadRows),
              std::vector<std::string>{
                  "value [[\"A1|VelkarDroneP5|21.1.5 -> 21.3.28|100.00%|Update Complete "
                  "ended\",\"/dev/ttyUSB0|<b>x</b>||0.00%|Failed to Connect ended\"],"
                  "\"none,none,none,none,\"]"});
    EXPECT_EQ(program_->probe("eval document.querySelectorAll('#devices td.complete').length"),
              std::vector<std::string>{"value 1"});

    const std::string one =
        R"([{"port":"/dev/ttyUSB1","model":"VelkarDroneP5","versions":"21.1.5 -> 21.3.28",)"
        R"("progress":100000,"status":"Update Complete","ended":true}])";
    EXPECT_EQ(program_->probe("eval onDevices(" + one + "), " + kReadRows),
              std::vector<std::string>{"value [[],\",,,,none\"]"});
    EXPECT_EQ(program_->probe("eval onDevices(null), " + std::string(kReadRows)),
              std::vector<std::string>{"value [[],\",,,,none\"]"});
}

// A row that changes is changed in place: only the cells whose values differ are touched, so the
// page lays out and paints no more than what changed, however often the rows are told.
TEST_F(WaitingProgram, ARowChangeTouchesOnlyTheCellsThatChanged) {
    const auto row = [](int progress, const std::string& status) {
        return R"({"port":"/dev/ttyUSB0","model":"VelkarDroneP5","versions":"21.1.5 -> 21.3.28",)"
               R"("progress":)" +
               std::to_string(progress) + R"(,"status":")" + status + R"(","ended":false})";
    };
    const std::string other = R"({"port":"/dev/ttyUSB1","model":"","versions":"","progress":0,)"
                              R"("status":"Connect to /dev/ttyUSB1","ended":false})";
    program_->probe("eval onDevices([" + row(1000, "1 sec / 30 sec / 31 sec") + "," + other +
                    "]), 0");
    // The changes to the table's elements that a call makes, as "kind:what".
    const auto touched_by = [](const std::string& call) {
        return "eval (() => { const o = new MutationObserver(() => {}); "
               "o.observe($('#devices'), {subtree: true, childList: true, characterData: true, "
               "attributes: true}); " +
               call +
               "; const seen = o.takeRecords().map((m) => m.type + ':' + "
               "(m.attributeName || m.target.nodeName)); o.disconnect(); "
               "return JSON.stringify(seen); })()";
    };
    struct Case {
        std::string row;
        std::string touched;
    };
    for (const Case& c : {
             Case{row(1000, "1 sec / 30 sec / 31 sec"), "value []"},
             Case{row(2000, "1 sec / 30 sec / 31 sec"),
                  R"(value ["attributes:style","childList:DIV"])"},
             Case{row(2000, "2 sec / 30 sec / 32 sec"), R"(value ["childList:TD"])"},
         }) {
        EXPECT_EQ(program_->probe(touched_by("onDeviceRow(0, " + c.row + ")")),
                  std::vector<std::string>{c.touched})
            << c.row;
    }
    program_->probe("eval onDevices(null), 0");
}

// Sixteen devices, the most a bench serves, with the longest texts of each column: every cell
// stands whole inside the window at its default size, nothing cut and nothing to scroll to.
TEST_F(WaitingProgram, SixteenBenchRowsFitTheWindowWithEveryColumnWhole) {
    const char* statuses[] = {"Can't find available firmware file",
                              "Reconnect with bootloader mode", "123 sec / 300 sec / 423 sec",
                              "Update Complete"};
    std::string rows = "[";
    for (int i = 0; i < 16; ++i) {
        rows += std::string(i == 0 ? "" : ",") + R"({"port":"/dev/ttyUSB)" + std::to_string(i) +
                R"(","model":"VelkarControllerP2","versions":"21.10.1000 -> 21.10.1001",)" +
                R"("progress":)" + std::to_string(i * 6250) + R"(,"status":")" + statuses[i % 4] +
                R"(","ended":)" + (i % 4 == 3 ? "true" : "false") + "}";
    }
    rows += "]";
    // The text of every cell not wholly in view, then the number of rows.
    const std::string cut_cells =
        "JSON.stringify(Array.from(document.querySelectorAll('#devices td'), (c) => { "
        "const r = c.getBoundingClientRect(); "
        "return r.left >= 0 && r.top >= 0 && r.right <= window.innerWidth && "
        "r.bottom <= window.innerHeight && c.scrollWidth <= c.clientWidth ? '' : c.textContent; "
        "}).filter((t) => t !== '').concat([document.querySelectorAll('#devices tr').length]))";
    EXPECT_EQ(program_->probe("eval onDevices(" + rows + "), " + cut_cells),
              std::vector<std::string>{"value [16]"});
    if (const char* screenshot = std::getenv("VELKAR_SCREENSHOT_BENCH")) {
        // Two animation frames: the rows have been painted before they are captured.
        program_->probe(
            "eval new Promise((done) => requestAnimationFrame(() => "
            "requestAnimationFrame(() => done(1))))");
        const std::string command = "import -window " + std::to_string(*window_) + " " + screenshot;
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    program_->probe("eval onDevices(null), 0");
}

// What is off stands above either view, one notice a line, and goes when nothing is.
TEST_F(WaitingProgram, NoticesStandOverTheSingleViewAndTheBench) {
    // The notices' text, and the lines it takes on the page (0 when hidden).
    const std::string shown =
        "JSON.stringify([$('#notices').textContent, "
        "Math.round($('#notices').getBoundingClientRect().height / window.oneLine)])";
    ASSERT_EQ(program_->probe("eval onNotices('x'), "
                              "window.oneLine = $('#notices').getBoundingClientRect().height, "
                              "window.oneLine > 0"),
              std::vector<std::string>{"value true"});
    const std::string two_notices =
        R"(value ["Hub socket labels are off: a\nUpdate records are off: b",2])";
    EXPECT_EQ(program_->probe("eval onNotices('Hub socket labels are off: a\\nUpdate records are "
                              "off: b'), " +
                              shown),
              std::vector<std::string>{two_notices});
    const std::string two = R"([{"port":"/dev/ttyUSB1","model":"","versions":"","progress":0,)"
                            R"("status":"","ended":false},)"
                            R"({"port":"/dev/ttyUSB0","model":"","versions":"","progress":0,)"
                            R"("status":"","ended":false}])";
    EXPECT_EQ(program_->probe("eval onDevices(" + two + "), " + shown),
              std::vector<std::string>{two_notices});
    EXPECT_EQ(program_->probe("eval onDevices(null), onNotices(''), " + shown),
              std::vector<std::string>{R"(value ["",0])"});
}

TEST_F(WaitingProgram, ExecTaskWithThreeArgumentsGivesTheErrorAndStartsNoWorker) {
    program_->process().drain(Stream::Out, 0ms);
    EXPECT_EQ(program_->probe("eval view.exec_task(1, 2, 3)"),
              std::vector<std::string>{"error Error: exec_task error: 3 of 4 arguments provided."});
    // A worker would have loaded the catalogue first, on the UI thread, before the answer.
    EXPECT_EQ(program_->process().drain(Stream::Out, 0ms).find("firmware"), std::string::npos);
}

TEST_F(WaitingProgram, OtherMethodsAreDeclined) {
    EXPECT_EQ(
        program_->probe("eval view.exec_other(1, 2, 3, 4)"),
        std::vector<std::string>{"error Error: view.exec_other is not a method of this window"});
}

// A small bench screen with no window manager to fit the window (this test's X server is 800 by
// 480 and has none): the window fits the screen, where it would stand 960 by 600.
TEST(SmallScreen, TheWindowFitsTheScreenWithoutAWindowManager) {
    XSession x;
    const auto [screen_width, screen_height] = x.screen_size();
    if (screen_width >= 960 || screen_height >= 600) {
        GTEST_SKIP() << "needs a screen smaller than the window's default size";
    }
    Installation installation;
    installation.add_firmware("a.bin", std::string(40, 'x'));
    RunningUpdater program(installation);
    const auto window = x.find_window(program.process().pid(), kStartLimit);
    ASSERT_TRUE(window.has_value()) << "no window appeared";
    EXPECT_EQ(x.wait_for_title(*window, "VELKAR UPDATER", kStartLimit), "VELKAR UPDATER");
    const auto [left, top] = x.position(*window);
    const auto [width, height] = x.size(*window);
    EXPECT_GE(left, 0);
    EXPECT_GE(top, 0);
    EXPECT_LE(left + width, screen_width);
    EXPECT_LE(top + height, screen_height);
    EXPECT_TRUE(x.resizable(*window));
}

// An empty or missing firmware folder.
class NoFirmware : public testing::TestWithParam<bool> {};

// exec_task answers at once, before the engine has read the folder: always true.
TEST_P(NoFirmware, ShowsNoFirmwareFilesAndExecTaskAnswersAtOnce) {
    Installation installation;
    if (GetParam()) std::filesystem::create_directories(installation.firmware());
    RunningUpdater program(installation);
    XSession x;
    ASSERT_TRUE(x.find_window(program.process().pid(), kStartLimit));
    EXPECT_EQ(program.wait_for_text("status", "No firmware files", 20s), "No firmware files");
    const auto nothing = "() => 0";
    EXPECT_EQ(program.probe(std::string("eval view.exec_task(") + nothing + "," + nothing + "," +
                            nothing + "," + nothing + ")"),
              std::vector<std::string>{"value true"});
    auto page = program.dump();
    EXPECT_EQ(page["progress_update"].width, "0%");
    EXPECT_EQ(page["model_number"].text, "");
}

INSTANTIATE_TEST_SUITE_P(MissingOrEmpty, NoFirmware, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "folder_empty" : "folder_missing");
                         });

// A FIFO and a link to /dev/zero in the folder once held the program before its window; now
// the window comes, tells that there is no image, and takes one copied in later.
TEST(FirmwareFolder, OddEntriesHoldNothingAndImagesCopiedInLaterAreTaken) {
    Installation installation;
    std::filesystem::create_directories(installation.firmware());
    ASSERT_EQ(::mkfifo((installation.firmware() / "fifo").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", installation.firmware() / "zero");
    RunningUpdater program(installation);
    XSession x;
    ASSERT_TRUE(x.find_window(program.process().pid(), kStartLimit));
    EXPECT_EQ(program.wait_for_text("status", "No firmware files", 20s), "No firmware files");

    installation.add_firmware("a.bin", std::string(40, 'x'));
    const auto image = (installation.firmware() / "a.bin").string();
    EXPECT_TRUE(program.process().read_until(
        Stream::Out, [&image](const std::string& line) { return line == "0 / Name: " + image; },
        20s));
    // What the page shows at a start with images: an empty status, waiting for a device.
    EXPECT_EQ(program.wait_for_text("status", "", 20s), "");
}

// The folder beside the program holds an image, the one --firmware names holds none; no record
// can be written where --log points, which the console trace says once.
TEST(Options, FirmwareFolderAndUnkeptRecordsAreHonoured) {
    Installation installation;
    installation.add_firmware("a.bin", std::string(40, 'x'));
    const auto empty = installation.folder() / "empty";
    std::filesystem::create_directories(empty);
    RunningUpdater program(installation, {}, {},
                           {"--firmware", empty.string(), "--log", "/proc/velkar/updates.jsonl"});
    XSession x;
    ASSERT_TRUE(x.find_window(program.process().pid(), kStartLimit));
    EXPECT_EQ(program.wait_for_text("status", "No firmware files", 20s), "No firmware files");
    const auto said = program.process().read_until(
        Stream::Out,
        [](const std::string& line) { return line.rfind("Update records are off: ", 0) == 0; },
        20s);
    ASSERT_TRUE(said.has_value());
    EXPECT_NE(said->back().find("/proc/velkar"), std::string::npos) << said->back();
    // The page says so too, over whichever view it shows.
    EXPECT_EQ(program.wait_for_text("notices", said->back(), 20s), said->back());
}

// Without a window manager (the test's X server has none) the request is what can be seen.
TEST(Options, FullscreenAsksForTheWholeScreenAndOnlyWhenGiven) {
    Installation installation;
    installation.add_firmware("a.bin", std::string(40, 'x'));
    XSession x;
    for (const bool fullscreen : {false, true}) {
        RunningUpdater program(
            installation, {}, {},
            fullscreen ? std::vector<std::string>{"--fullscreen"} : std::vector<std::string>{});
        const auto window = x.find_window(program.process().pid(), kStartLimit);
        ASSERT_TRUE(window);
        EXPECT_EQ(x.asks_for_fullscreen(*window), fullscreen);
    }
}

TEST(ClosingTheWindow, EndsTheProgramWithStatusZero) {
    Installation installation;
    installation.add_firmware("a.bin", std::string(40, 'x'));
    RunningUpdater program(installation);
    XSession x;
    const auto window = x.find_window(program.process().pid(), kStartLimit);
    ASSERT_TRUE(window);
    x.request_close(*window);
    EXPECT_EQ(program.process().wait_exit(20s), 0);
}

// Where the engine library is, and what it is.
struct LibraryCase {
    const char* name;
    const char* path_folder;  // "" for a PATH without the library
    bool starts;
    const char* message;
};

class EngineLibraryPlace : public testing::TestWithParam<LibraryCase> {};

TEST_P(EngineLibraryPlace, StartsOrEndsWithItsMessage) {
    const LibraryCase& c = GetParam();
    Installation installation(false);
    installation.add_firmware("a.bin", std::string(40, 'x'));
    std::string path = "/usr/local/bin:/usr/bin:/bin";
    if (*c.path_folder != '\0') path = std::string(c.path_folder) + ":" + path;
    RunningUpdater program(installation, {"PATH=" + path}, {"LD_LIBRARY_PATH"});
    if (c.starts) {
        XSession x;
        const auto window = x.find_window(program.process().pid(), kStartLimit);
        ASSERT_TRUE(window);
        EXPECT_EQ(x.wait_for_title(*window, "VELKAR UPDATER", 20s), "VELKAR UPDATER");
        x.request_close(*window);
        EXPECT_EQ(program.process().wait_exit(20s), 0);
        return;
    }
    const auto status = program.process().wait_exit(20s);
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(*status, 0);
    EXPECT_EQ(program.process().drain(Stream::Err, 5s), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineLibraryPlace,
    testing::Values(
        LibraryCase{"OnlyInPath", ENGINE_FOLDER, true, ""},
        LibraryCase{"Nowhere", "", false,
                    "error: 'libsciter-gtk.so' was not found neither in PATH nor near the current "
                    "executable.\n  Please verify that Sciter SDK is installed and its binaries "
                    "(from bin.lnx) are available in PATH.\n"},
        LibraryCase{"WithoutEntry", NO_ENTRY_FOLDER, false,
                    "\"SciterAPI\" function was expected in the loaded library.\n"},
        LibraryCase{"Windowless", WINDOWLESS_FOLDER, false,
                    "Incompatible Sciter build and \"windowless\" feature\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
