// What the single-device screen keeps between devices, and where the kept lines stand.

#include "screen/held_screen.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "grid_text.hpp"

namespace cli::screen {
namespace {

using testing::glyph_lines;
using testing::line_with;

// Replays engine reports (status, model, version, progress, image found) into a HeldScreen and
// checks which texts it still holds afterwards. Every table row lists Steps, which apply turns
// into calls on a HeldScreen built from initial_texts(), so no case depends on another. One suite
// compares the fields of the resulting state; the other lays the same kind of state out at several
// screen sizes and compares two rows of glyphs. The order of the steps is part of each case, since
// a later report can replace, move or clear what an earlier one left.
constexpr const char* folder = "/opt/velkar/firmware";
constexpr const char* waiting = "Waiting for connect New device.";

// One report to replay. ImageFound carries no text, so image_found() leaves text empty and apply
// ignores it.
struct Step {
    enum class Kind { Status, Model, Version, Progress, ImageFound };
    Kind kind;
    std::string text;
};

Step status(std::string text) { return {Step::Kind::Status, std::move(text)}; }
Step model(std::string text) { return {Step::Kind::Model, std::move(text)}; }
Step version(std::string text) { return {Step::Kind::Version, std::move(text)}; }
Step progress(std::string text) { return {Step::Kind::Progress, std::move(text)}; }
Step image_found() { return {Step::Kind::ImageFound, {}}; }

// One device served to its end by the engine, as the status channel carries it.
std::vector<Step> served(const std::string& port, std::vector<Step> more) {
    // These four opening steps leave a model and a version on the screen, so a case can tell
    // whether its later steps keep or clear them. The caller's steps follow in their own order:
    // served(usb0, {status(waiting)}) gives five steps with the waiting line last.
    std::vector<Step> steps{status("Connect to : " + port), status("Connected"),
                            model("VelkarDroneP5"), version("21.1.5 -> 21.3.28")};
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

void apply(HeldScreen& held, const Step& step) {
    // Each return passes on a void call, which leaves the switch without a break. There is no
    // default, so a compiler that checks enum switches can point out a new Kind that is not
    // handled here.
    switch (step.kind) {
        case Step::Kind::Status:
            return held.status(step.text);
        case Step::Kind::Model:
            return held.model(step.text);
        case Step::Kind::Version:
            return held.version(step.text);
        case Step::Kind::Progress:
            return held.progress(step.text);
        case Step::Kind::ImageFound:
            return held.image_found();
    }
}

// One row of the state test: the folder for the constructor, the steps to replay, and the texts
// expected at the end. The entries of texts are written in the order model, version, progress,
// status.
struct HeldCase {
    const char* name;
    std::string folder;
    std::vector<Step> steps;
    ScreenTexts texts;
    // The second line expected under the status; it is compared in every case, so a line that
    // should have gone away fails the test too.
    std::string follow_up;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// HeldCase. A failure then names the case instead of dumping the object's bytes.
void PrintTo(const HeldCase& c, std::ostream* out) { *out << c.name; }

// These strings are built at run time, in the order they are defined in this file, so they must
// stay above held_cases, which reads them while it is being built.
const std::string usb0 = "/dev/ttyUSB0";
const std::string usb1 = "/dev/ttyUSB1";

// A reason followed by the waiting line keeps the reason as the status and moves the waiting line
// to follow_up. A plain status such as "3 sec / 4 sec / 7 sec" is not kept, so there the waiting
// line takes its place. "Connect to : " starts a new device and resets model, version and progress
// to "", "" and "0.0"; cases without that step still expect the starting model and version texts.
const std::vector<HeldCase> held_cases = {
    {"start", folder, {}, initial_texts(), ""},
    {"bootloader_reason_stays_over_waiting",
     folder,
     served(usb0, {status("Reconnect with bootloader mode"), status(waiting)}),
     {"VelkarDroneP5", "21.1.5 -> 21.3.28", "0.0", "Reconnect with bootloader mode"},
     waiting},
    {"no_image_reason_stays_over_waiting",
     folder,
     {status("Connect to : " + usb0), status("Connected"), model("VelkarDroneP6"),
      status("Can't find available firmware file"), status(waiting)},
     {"VelkarDroneP6", "", "0.0", "Can't find available firmware file"},
     waiting},
    {"connect_failure_stays_over_waiting",
     folder,
     {status("Connect to : " + usb0), status("Failed to Connect"), status(waiting)},
     {"", "", "0.0", "Failed to Connect"},
     waiting},
    {"disconnect_stays_over_waiting",
     folder,
     served(usb0, {progress("12.50"), status("Device disconnected"), status(waiting)}),
     {"VelkarDroneP5", "21.1.5 -> 21.3.28", "12.50", "Device disconnected"},
     waiting},
    {"waiting_after_no_reason_replaces_the_status",
     folder,
     served(usb0, {progress("40.00"), status("3 sec / 4 sec / 7 sec"), status(waiting)}),
     {"VelkarDroneP5", "21.1.5 -> 21.3.28", "40.00", waiting},
     ""},
    {"next_device_clears_the_last_ones_texts",
     folder,
     served(usb0, {progress("100.00"), status("Update Complete"), status("Connect to : " + usb1)}),
     {"", "", "0.0", "Connect to : " + usb1},
     ""},
    {"next_device_clears_the_kept_reason",
     folder,
     served(usb0, {status("Reconnect with bootloader mode"), status(waiting),
                   status("Connect to : " + usb1), status("Connected")}),
     {"", "", "0.0", "Connected"},
     ""},
    // The status goes first in a pass, so the new device's model taken with it stays.
    {"next_devices_texts_in_the_same_pass_stay",
     folder,
     served(usb0, {status("Update Complete"), status("Connect to : " + usb1),
                   model("VelkarDroneP6"), version("21.2.0 -> 21.3.28")}),
     {"VelkarDroneP6", "21.2.0 -> 21.3.28", "0.0", "Connect to : " + usb1},
     ""},
    {"no_firmware_files_names_the_folder",
     folder,
     {status("No firmware files")},
     {"velkar_updater_cli", "Waiting for new device.", "0.0", "No firmware files"},
     std::string("Looked in ") + folder},
    {"no_firmware_files_without_a_known_folder",
     "",
     {status("No firmware files")},
     {"velkar_updater_cli", "Waiting for new device.", "0.0", "No firmware files"},
     ""},
    {"an_image_takes_the_note_away",
     folder,
     {status("No firmware files"), image_found()},
     initial_texts(),
     ""},
    {"an_image_found_later_changes_nothing_else",
     folder,
     {status("Reconnect with bootloader mode"), status(waiting), image_found()},
     {"velkar_updater_cli", "Waiting for new device.", "0.0", "Reconnect with bootloader mode"},
     waiting},
};

class Held : public ::testing::TestWithParam<HeldCase> {};

TEST_P(Held, KeepsWhatTheUserMustRead) {
    const HeldCase& c = GetParam();
    HeldScreen held(initial_texts(), c.folder);
    // One HeldScreen takes all the steps in turn, because what a status does depends on the one
    // before it. Only the final state is compared.
    for (const auto& step : c.steps) apply(held, step);
    const ScreenState& state = held.state();
    EXPECT_EQ(state.model, c.texts.model);
    EXPECT_EQ(state.version, c.texts.version);
    EXPECT_EQ(state.progress, c.texts.progress);
    EXPECT_EQ(state.status, c.texts.status);
    EXPECT_EQ(state.follow_up, c.follow_up);
    // This screen shows a single device, so the list of devices must stay empty whatever the steps
    // were.
    EXPECT_TRUE(state.devices.empty());
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Steps, Held, ::testing::ValuesIn(held_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct KeptLinesCase {
    const char* name;
    Size size;
    std::vector<Step> steps;
    // Counted from 0 at the top of the grid; the follow-up line is expected on the next row. For
    // 80x24 that means rows 18 and 19.
    int status_row;
    std::string status_line;
    std::string follow_up_line;
};

void PrintTo(const KeptLinesCase& c, std::ostream* out) { *out << c.name; }

class KeptLines : public ::testing::TestWithParam<KeptLinesCase> {};

// The kept line stands right under the status, even where the status row is one line high.
TEST_P(KeptLines, StandUnderTheStatus) {
    const KeptLinesCase& c = GetParam();
    HeldScreen held(initial_texts(), folder);
    for (const auto& step : c.steps) apply(held, step);
    const auto lines = glyph_lines(lay_out(c.size, held.state()));
    const int width = c.size.columns;
    // Gives the whole expected line, blanks included. Two columns stay free on each side and the
    // halving rounds down, so an odd blank ends up on the right: "No firmware files" has 17
    // characters, so at width 80 it starts at 2 + (76 - 17) / 2 = 31. The length is in bytes,
    // which equals columns only for ASCII texts, and the text must fit in width - 4.
    const auto centred = [width](const std::string& text) {
        return line_with(width, 2 + (width - 4 - static_cast<int>(text.size())) / 2, text);
    };
    // The index is not checked, so status_row + 1 must still be a row of the grid.
    EXPECT_EQ(lines[static_cast<std::size_t>(c.status_row)], centred(c.status_line));
    EXPECT_EQ(lines[static_cast<std::size_t>(c.status_row + 1)], centred(c.follow_up_line));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, KeptLines,
    ::testing::Values(KeptLinesCase{"reason_80x24",
                                    {80, 24},
                                    {status("Reconnect with bootloader mode"), status(waiting)},
                                    18,
                                    "Reconnect with bootloader mode",
                                    waiting},
                      KeptLinesCase{"reason_40x12",
                                    {40, 12},
                                    {status("Can't find available firmware file"), status(waiting)},
                                    8,
                                    "Can't find available firmware file",
                                    waiting},
                      KeptLinesCase{"folder_80x24",
                                    {80, 24},
                                    {status("No firmware files")},
                                    18,
                                    "No firmware files",
                                    std::string("Looked in ") + folder},
                      KeptLinesCase{"folder_100x30",
                                    {100, 30},
                                    {status("No firmware files")},
                                    23,
                                    "No firmware files",
                                    std::string("Looked in ") + folder}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cli::screen
