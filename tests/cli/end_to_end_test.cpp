// The real velkar_updater_cli with a simulated device plugged in through the plug-in harness.
// This program runs inside `plug-harness run`: its /sys and /dev are the harness's own.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "devsim_process.hpp"
#include "looks.hpp"
#include "plugged_program.hpp"
#include "talvex/sha256.hpp"
#include "tmux_session.hpp"

namespace cli {
namespace {

using namespace std::chrono_literals;
using devsim_test::DevsimProcess;
using testing::device_end_timeout_ms;
using testing::make_image;
using testing::PluggedProgram;
using testing::read_file;
using testing::run_command;
using testing::TempDir;
using testing::TmuxSession;
namespace fs = std::filesystem;

TEST_F(PluggedProgram, UpdatesAPluggedDeviceAndServesItAgainOnlyAfterAReplug) {
    ASSERT_TRUE(make_image(firmware() / "p5.bin", "VelkarDroneP5", "21.3.28", 12288));
    start_program();

    DevsimProcess device({"--version", "21.1.5", (firmware() / "p5.bin").string()});
    ASSERT_FALSE(device.pty_path().empty());
    ASSERT_TRUE(plug(device.pty_path()));
    EXPECT_TRUE(shown("VelkarDroneP5"));
    EXPECT_TRUE(shown("21.1.5 -> 21.3.28"));

    // The gauge moves: several percentages between the ends, and the time text beside them.
    const std::regex percentage(R"(^ *(\d+\.\d\d)%$)");
    std::set<std::string> labels;
    // The lambda gathers labels across looks and stops the wait at two. The result of the wait is
    // not used: if time runs out, the check on labels.size() after it fails.
    tmux_->wait_for([&](const std::vector<std::string>& lines) {
        for (const auto& line : lines) {
            std::smatch found;
            // regex_match needs the whole line to be blanks and a percentage, as in "   33.33%",
            // so a percentage inside other text is passed over.
            if (std::regex_match(line, found, percentage) && found[1] != "0.00" &&
                found[1] != "100.00") {
                labels.insert(found[1]);
            }
        }
        return labels.size() >= 2;
    });
    EXPECT_GE(labels.size(), 2u);
    EXPECT_TRUE(shown(" sec / "));
    EXPECT_TRUE(shown("Update Complete"));
    // The day's count, on the screen's last line, counts the device as it ends.
    EXPECT_TRUE(shown("Updated: 1  Not updated: 0"));
    // Marks how much was written up to here. The texts of the first update are already in that
    // output, so later checks for the same words start from this mark; without it they would pass
    // at once.
    const std::size_t after_complete = written_so_far();
    const auto ending = device.finish(device_end_timeout_ms);
    EXPECT_EQ(ending.exit_status, 0);
    EXPECT_EQ(ending.output.rfind("PASS", 0), 0u) << ending.output;

    // Still plugged: the next cycle leaves it alone for many polls of the port list.
    EXPECT_FALSE(tmux_->wait_for_text("Connect to", 1500ms));
    // The wait above looks at the screen from time to time; this searches everything written since
    // the mark, so a text that flashed by between two looks is caught too.
    EXPECT_EQ(written_since(after_complete).find("Connect to"), std::string::npos);

    ASSERT_TRUE(unplug());
    // A hand takes longer than one poll of the port list to plug a cable back in; quicker, and
    // the list would look unchanged.
    std::this_thread::sleep_for(1s);
    // Another old version than the first device's, so the version text checked below can come from
    // this device alone and needs no mark.
    DevsimProcess again({"--version", "21.2.0", (firmware() / "p5.bin").string()});
    ASSERT_FALSE(again.pty_path().empty());
    ASSERT_TRUE(plug(again.pty_path()));
    EXPECT_TRUE(shown("21.2.0 -> 21.3.28"));
    EXPECT_TRUE(shown("Update Complete", after_complete));
    EXPECT_TRUE(shown("Updated: 2  Not updated: 0", after_complete));
    EXPECT_EQ(again.finish(device_end_timeout_ms).exit_status, 0);
}

// Entries in firmware/ that once blocked or bloated the engine, each beside a good image: the
// device plugged in is served all the same.
struct OddEntryCase {
    const char* name;
    void (*make)(const fs::path& entry);
};

void PrintTo(const OddEntryCase& c, std::ostream* out) { *out << c.name; }

// PluggedProgram already is a googletest fixture, so only the parameter side is added;
// TestWithParam would bring in a second ::testing::Test base.
class OddEntryBesideAnImage : public PluggedProgram,
                              public ::testing::WithParamInterface<OddEntryCase> {};

TEST_P(OddEntryBesideAnImage, LeavesTheDeviceServed) {
    // The entry is there before the program starts, so its first look at the folder has to get
    // past it. Opening a FIFO to read waits for a writer, and reading /dev/zero has no end, so
    // either would hold up code that treats the entry as an ordinary image.
    GetParam().make(firmware() / "odd");
    ASSERT_TRUE(make_image(firmware() / "p5.bin", "VelkarDroneP5", "21.3.28", 4096));
    start_program();
    DevsimProcess device({"--version", "21.1.5", (firmware() / "p5.bin").string()});
    ASSERT_FALSE(device.pty_path().empty());
    ASSERT_TRUE(plug(device.pty_path()));
    EXPECT_TRUE(shown("Update Complete"));
    EXPECT_EQ(device.finish(device_end_timeout_ms).exit_status, 0);
}

INSTANTIATE_TEST_SUITE_P(Folder, OddEntryBesideAnImage,
                         ::testing::Values(OddEntryCase{"fifo",
                                                        [](const fs::path& entry) {
                                                            ::mkfifo(entry.c_str(), 0644);
                                                        }},
                                           OddEntryCase{"link_to_dev_zero",
                                                        [](const fs::path& entry) {
                                                            fs::create_symlink("/dev/zero", entry);
                                                        }}),
                         [](const auto& info) { return std::string(info.param.name); });

// One JSON line per served device, read back the way the README shows, with jq.
TEST_F(PluggedProgram, RecordsEachServedDeviceAsOneJsonLine) {
    ASSERT_TRUE(make_image(firmware() / "p5.bin", "VelkarDroneP5", "21.3.28", 12288));
    const fs::path records = dir() / "records" / "updates.jsonl";
    start_program("--log records/updates.jsonl");

    DevsimProcess device({"--version", "21.1.5", (firmware() / "p5.bin").string()});
    ASSERT_FALSE(device.pty_path().empty());
    ASSERT_TRUE(plug(device.pty_path()));
    EXPECT_TRUE(shown("Update Complete"));
    EXPECT_EQ(device.finish(device_end_timeout_ms).exit_status, 0);

    // Written once the service has ended, right after the last status.
    talvex::testing_support::look_until([&] { return !read_file(records).empty(); }, 5s);
    const std::string image = read_file(firmware() / "p5.bin");
    // jq prints the fields of a record as one tab-separated line. The run time and the clock time
    // differ from run to run, so they are reduced to true or false. There is a line per record, so
    // the exact comparison below also fails if a second one was written.
    const auto fields = run_command(
        {"jq", "-r",
         "[.port, .usb_serial, .usb_vendor, .usb_product, .model, .device_version, .image_file, "
         ".image_version, .image_sha256, .outcome, .resends, (.seconds > 0), (.time | "
         "test(\"^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z$\")), .program, "
         ".program_version, .host] | @tsv",
         records.string()});
    // One byte less than the array is offered, so the last stays zero and the name is terminated
    // even if it was cut.
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(fields.status, 0);
    // After the outcome come 0 resends and the two tests on seconds and time, both true.
    // PROJECT_VERSION is a string literal macro that joins the literals beside it.
    EXPECT_EQ(fields.output,
              "/dev/ttyUSB0\tharness-ttyUSB0\t0483\t5740\tVelkarDroneP5\t21.1.5\t" +
                  (firmware() / "p5.bin").string() + "\t21.3.28\t" +
                  talvex::sha256_hex(std::vector<std::uint8_t>(image.begin(), image.end())) +
                  "\tUpdate Complete\t0\ttrue\ttrue\tvelkar_updater_cli\t" PROJECT_VERSION "\t" +
                  host + "\n");
}

// Whatever lies under the record's name, the device is served and the screen says why records
// are off; nothing is written through what someone else put there.
struct UnkeptRecordCase {
    const char* name;
    std::string log;  // --log, from the test's folder
    // Makes what --log names, in the test's folder, beside a file it must leave alone.
    void (*plant)(const fs::path& record, const fs::path& victim);
    std::string why;
    bool needs_root = false;
};

void PrintTo(const UnkeptRecordCase& c, std::ostream* out) { *out << c.name; }

class UnkeptRecord : public PluggedProgram,
                     public ::testing::WithParamInterface<UnkeptRecordCase> {};

TEST_P(UnkeptRecord, LeavesTheUpdateDoneAndSaysWhy) {
    if (GetParam().needs_root && ::geteuid() != 0) GTEST_SKIP() << "needs root to chown";
    const fs::path victim = dir() / "victim";
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // plant runs.
    std::ofstream(victim) << "echo kept\n";
    GetParam().plant(dir() / "updates.jsonl", victim);
    ASSERT_TRUE(make_image(firmware() / "p5.bin", "VelkarDroneP5", "21.3.28", 4096));
    start_program("--log " + GetParam().log);
    // Both texts are awaited before a device is plugged in, so the program has to find out at the
    // start and not at its first record.
    EXPECT_TRUE(shown("Update records are off: "));
    EXPECT_TRUE(shown(GetParam().why));

    DevsimProcess device({"--version", "21.1.5", (firmware() / "p5.bin").string()});
    ASSERT_FALSE(device.pty_path().empty());
    ASSERT_TRUE(plug(device.pty_path()));
    EXPECT_TRUE(shown("Update Complete"));
    EXPECT_EQ(device.finish(device_end_timeout_ms).exit_status, 0);
    // Read last, after the device has been served. In the link case a record written through the
    // link would have landed in this file; in the others it is a bystander.
    EXPECT_EQ(read_file(victim), "echo kept\n");
}

INSTANTIATE_TEST_SUITE_P(
    Places, UnkeptRecord,
    ::testing::Values(UnkeptRecordCase{"link_to_another_file", "updates.jsonl",
                                       [](const fs::path& record, const fs::path& victim) {
                                           // The target exists and can be written, so a program
                                           // that followed the link would add its record to it
                                           // without an error.
                                           fs::create_symlink(victim, record);
                                       },
                                       "symbolic link"},
                      UnkeptRecordCase{"file_of_another_user", "updates.jsonl",
                                       [](const fs::path& record, const fs::path&) {
                                           std::ofstream(record) << "";
                                           // Root could open this file whoever owns it, so the
                                           // owner itself has to be what turns the records off.
                                           EXPECT_EQ(::chown(record.c_str(), 4242, 4242), 0);
                                       },
                                       "another user", true},
                      UnkeptRecordCase{"device_that_is_always_full", "/dev/full",
                                       [](const fs::path&, const fs::path&) {},
                                       "is not a regular file"},
                      UnkeptRecordCase{"fifo", "updates.jsonl",
                                       [](const fs::path& record, const fs::path&) {
                                           ::mkfifo(record.c_str(), 0600);
                                       },
                                       "cannot open"}),
    [](const auto& info) { return std::string(info.param.name); });

// A record grown past the file size limit the program runs under: the write fails instead of a
// signal ending the program, and the screen says records are off and why.
TEST_F(PluggedProgram, RecordPastTheFileSizeLimitTurnsRecordsOff) {
    // 8192 bytes is past the limit of one block set below, whether the shell counts blocks of 512
    // or 1024 bytes, so the file is too long before the program starts.
    std::ofstream(dir() / "updates.jsonl") << std::string(8192, '\n');
    ASSERT_TRUE(make_image(firmware() / "p5.bin", "VelkarDroneP5", "21.3.28", 4096));
    // No --log here, so the record is the default updates.jsonl in the test's folder. A write past
    // the limit raises SIGXFSZ, which ends a process by default; with the signal ignored the write
    // returns EFBIG, whose text is the "File too large" looked for below.
    start_program("", "ulimit -f 1; ");

    DevsimProcess device({"--version", "21.1.5", (firmware() / "p5.bin").string()});
    ASSERT_FALSE(device.pty_path().empty());
    ASSERT_TRUE(plug(device.pty_path()));
    EXPECT_TRUE(shown("Update Complete"));
    EXPECT_TRUE(shown("Update records are off: "));
    EXPECT_TRUE(shown("File too large"));
    EXPECT_EQ(device.finish(device_end_timeout_ms).exit_status, 0);
    // The size is unchanged, so not even part of a record was added.
    EXPECT_EQ(read_file(dir() / "updates.jsonl").size(), 8192u);
}

// --list-sockets: each device plugged now with its hub socket, in the form of the labels file.
TEST_F(PluggedProgram, ListSocketsNamesTheSocketOfEachPluggedDevice) {
    ASSERT_TRUE(make_image(firmware() / "p5.bin", "VelkarDroneP5", "21.3.28", 4096));
    DevsimProcess in_socket({(firmware() / "p5.bin").string()});
    DevsimProcess without_path({(firmware() / "p5.bin").string()});
    // The part after @ is the hub socket given to the first port; the second has none.
    // short_socket gives the same form: an ID_PATH ending in usb-0:1.3:1.0 becomes 1.3.
    ASSERT_TRUE(plug_together(
        {{"ttyUSB0@1.3", in_socket.pty_path()}, {"ttyUSB1", without_path.pty_path()}}));
    const auto listed = run_command({(dir() / "velkar_updater_cli").string(), "--list-sockets"});
    EXPECT_EQ(listed.status, 0);
    // Even the device without a socket gets a line, one that is wholly a comment, so the output
    // can still serve as a labels file.
    EXPECT_EQ(listed.output,
              "1.3  # /dev/ttyUSB0\n"
              "# /dev/ttyUSB1: no socket known (udev has no ID_PATH for it)\n");
}

// One reason for serving no device. The same cases run through both tests of DevicesLeftAlone,
// once for the reason appearing and once for it staying.
struct RefusalCase {
    const char* name;
    std::optional<std::string> image_in_firmware;  // a model name, or no image at all
    std::vector<std::string> device;               // devsim options, or no device
    std::string shows;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class DevicesLeftAlone : public PluggedProgram,
                         public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(DevicesLeftAlone, ShowWhy) {
    const RefusalCase& c = GetParam();
    if (c.image_in_firmware) {
        ASSERT_TRUE(make_image(firmware() / "image.bin", *c.image_in_firmware, "21.3.28", 4096));
    }
    start_program();
    // Declared outside the if so that the process lives on while the screen is checked; it stays
    // empty for the case without a device.
    std::optional<DevsimProcess> device;
    if (!c.device.empty()) {
        // The simulated device needs an image of its own, kept in devices() and not in firmware(),
        // where the program would find it and the reason could change.
        ASSERT_TRUE(make_image(devices() / "p5.bin", "VelkarDroneP5", "21.3.28", 4096));
        auto options = c.device;
        options.push_back((devices() / "p5.bin").string());
        device.emplace(options);
        ASSERT_FALSE(device->pty_path().empty());
        ASSERT_TRUE(plug(device->pty_path()));
    }
    EXPECT_TRUE(shown(c.shows));
    if (device) {
        const auto ending = device->finish(device_end_timeout_ms);
        EXPECT_EQ(ending.exit_status, 0) << ending.output;  // it was sent no block
    }
}

// Both lines at once on the screen itself, not only somewhere in what was written.
bool on_screen_together(const TmuxSession& tmux, const std::string& first,
                        const std::string& second) {
    // The text has to lie within one line: a message wrapped over two lines is not found.
    const auto holds = [](const std::vector<std::string>& lines, const std::string& text) {
        for (const auto& line : lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    };
    return tmux.wait_for([&](const std::vector<std::string>& lines) {
        return holds(lines, first) && holds(lines, second);
    });
}

// The reason stays readable while the program waits for the next device.
TEST_P(DevicesLeftAlone, KeepWhyOnScreen) {
    const RefusalCase& c = GetParam();
    if (c.image_in_firmware) {
        ASSERT_TRUE(make_image(firmware() / "image.bin", *c.image_in_firmware, "21.3.28", 4096));
    }
    start_program();
    if (c.device.empty()) {
        EXPECT_TRUE(on_screen_together(*tmux_, c.shows, "Looked in "));
        return;
    }
    ASSERT_TRUE(make_image(devices() / "p5.bin", "VelkarDroneP5", "21.3.28", 4096));
    auto options = c.device;
    options.push_back((devices() / "p5.bin").string());
    DevsimProcess device(options);
    ASSERT_FALSE(device.pty_path().empty());
    ASSERT_TRUE(plug(device.pty_path()));
    EXPECT_TRUE(on_screen_together(*tmux_, c.shows, "Waiting for connect New device."));
    EXPECT_EQ(device.finish(device_end_timeout_ms).exit_status, 0);
    // Well after the engine has moved on, the reason is still there.
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(on_screen_together(*tmux_, c.shows, "Waiting for connect New device."));
}

// After an updated P5, a P6 without an image shows its own model and nothing of the P5's.
TEST_F(PluggedProgram, NextDeviceStartsFromACleanScreen) {
    ASSERT_TRUE(make_image(firmware() / "p5.bin", "VelkarDroneP5", "21.3.28", 4096));
    start_program();
    DevsimProcess first({"--version", "21.1.5", (firmware() / "p5.bin").string()});
    ASSERT_FALSE(first.pty_path().empty());
    ASSERT_TRUE(plug(first.pty_path()));
    // An assert, because the check for leftovers means something only once the P5's result was on
    // the screen.
    ASSERT_TRUE(tmux_->wait_for_text("Update Complete", 60s));
    EXPECT_EQ(first.finish(device_end_timeout_ms).exit_status, 0);
    ASSERT_TRUE(unplug());
    std::this_thread::sleep_for(1s);

    // This image stays out of firmware/, where this test put just the P5's, so the P6 finds
    // nothing for its model.
    ASSERT_TRUE(make_image(devices() / "p6.bin", "VelkarDroneP6", "21.3.28", 4096));
    DevsimProcess second(
        {"--expect-nothing", "--time-limit", "4000", (devices() / "p6.bin").string()});
    ASSERT_FALSE(second.pty_path().empty());
    ASSERT_TRUE(plug(second.pty_path()));
    std::vector<std::string> last;
    EXPECT_TRUE(tmux_->wait_for([&](const std::vector<std::string>& lines) {
        last = lines;
        bool model = false;
        bool reason = false;
        bool empty_gauge = false;
        bool stale = false;
        for (const auto& line : lines) {
            model = model || line.find("VelkarDroneP6") != std::string::npos;
            reason = reason || line.find("Can't find available firmware file") != std::string::npos;
            // "0.0%" is not part of "0.00%" or "100.00%", so this asks for the gauge text with one
            // decimal.
            empty_gauge = empty_gauge || line.find("0.0%") != std::string::npos;
            // Traces of the first device: its model, its versions and its full gauge. One of them
            // anywhere on the screen is enough to refuse it.
            stale = stale || line.find("VelkarDroneP5") != std::string::npos ||
                    line.find("21.1.5 -> 21.3.28") != std::string::npos ||
                    line.find("100.00%") != std::string::npos;
        }
        // The flags start anew at each look, so the conditions have to hold on one and the same
        // screen.
        return model && reason && empty_gauge && !stale;
    })) << ::testing::PrintToString(last);
    EXPECT_EQ(second.finish(device_end_timeout_ms).exit_status, 0);
}

TEST_F(PluggedProgram, NoFirmwareNoteGoesOnceAnImageIsCopiedIn) {
    start_program();
    // The note must have been there first, or its absence later would prove nothing.
    ASSERT_TRUE(on_screen_together(*tmux_, "No firmware files", "Looked in "));
    ASSERT_TRUE(make_image(devices() / "p5.bin", "VelkarDroneP5", "21.3.28", 4096));
    fs::copy_file(devices() / "p5.bin", firmware() / "p5.bin");
    EXPECT_TRUE(tmux_->wait_for([](const std::vector<std::string>& lines) {
        bool note = false;
        bool hint = false;
        for (const auto& line : lines) {
            note = note || line.find("No firmware files") != std::string::npos ||
                   line.find("Looked in ") != std::string::npos;
            // This line shows that the screen is drawn: an empty one has no note either and would
            // pass without it.
            hint = hint || line.find("Press any key to exit.") != std::string::npos;
        }
        return hint && !note;
    }));
}

// In the first case the image fits the device's model, so the mode alone is the reason. In the
// second the firmware is for a P6 and the device is a P5. The third gives a model number the
// program does not know, although a P5 image is there. The last has neither image nor device, so
// the reason has to come with nothing plugged in. Four cases with two tests make eight runs.
INSTANTIATE_TEST_SUITE_P(Reasons, DevicesLeftAlone,
                         ::testing::Values(RefusalCase{"application_mode",
                                                       "VelkarDroneP5",
                                                       {"--modes", "RunApplication",
                                                        "--expect-nothing", "--time-limit", "4000"},
                                                       "Reconnect with bootloader mode"},
                                           RefusalCase{"no_image_of_its_model",
                                                       "VelkarDroneP6",
                                                       {"--expect-nothing", "--time-limit", "4000"},
                                                       "Can't find available firmware file"},
                                           RefusalCase{"model_off_the_table",
                                                       "VelkarDroneP5",
                                                       {"--model", "0xFFFF1005", "--expect-nothing",
                                                        "--time-limit", "4000"},
                                                       "Unknown device model"},
                                           RefusalCase{
                                               "no_images", std::nullopt, {}, "No firmware files"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cli
