// What each program's face is told while blocks flow: its intervals, its order and its routes,
// on a clock that moves only when the service waits and a link the test scripts.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "expectations.hpp"
#include "face.hpp"
#include "outputs.hpp"
#include "scripted_service.hpp"
#include "service_notes.hpp"
#include "voice.hpp"

namespace {

using namespace updater_test;
using namespace std::chrono_literals;
using talvex::protocol::DataType;
using talvex::protocol::UpdateLocation;
using talvex::system::ModeUpdate;
using updater::Outcome;

constexpr std::size_t image_size = 40'960;  // 2,560 blocks



// Every report with the moment it was made: "<ms> <what>", what being a status text, "progress",
// or "trace <line>".
class TimedRecord final : public updater::Outputs {
public:
    explicit TimedRecord(const LinkScript& script) : script_(script) {}
    bool model(std::string) override { return true; }
    bool version(std::string) override { return true; }
    bool progress(updater::Progress) override { return note("progress"); }
    bool device(const updater::PortReport&) override { return true; }
    bool status(std::string text) override {
        return note(is_time_text(text) ? std::string("time") : text);
    }
    bool note(const std::string& what) {
        events.push_back(std::to_string(LinkScript::ms(script_.now())) + " " + what);
        return true;
    }
    std::vector<std::string> events;

private:
    const LinkScript& script_;
};

// One service of one port, on the scripted link, with the face's voice.
struct Service {
    explicit Service(LinkScript::Device device, FaceKind face = FaceKind::Terminal)
        : script(std::move(device)),
          record(script),
          face(face == FaceKind::Terminal ? updater::terminal_face() : updater::window_face()) {
        environment.monotonic = script.clock();
        environment.open_link = [this](const std::string&) {
            return std::unique_ptr<talvex_sp::Link>(std::make_unique<ScriptedLink>(script));
        };
        trace = [this](const std::string& line) { record.note("trace " + line); };
        catalogue.push_back(scripted_image(image_size));
    }

    Outcome serve() {
        updater::Voice voice(face, trace, &record, last_status);
        return updater::serve_and_record("/dev/ttyUSB0", environment, catalogue, voice);
    }
    // The reports that hold `what`.
    std::vector<std::string> events_matching(const std::string& what) const {
        std::vector<std::string> found;
        for (const auto& event : record.events) {
            if (event.find(what) != std::string::npos) found.push_back(event);
        }
        return found;
    }

    LinkScript script;
    TimedRecord record;
    const updater::Face& face;
    updater::Environment environment;
    updater::Voice::Trace trace;
    std::vector<talvex::file::EncryptedBinary> catalogue;
    std::string last_status;
};

// A device in its bootloader that answers at once and then asks for each next pair of blocks
// `step` after each update.
LinkScript::Device flashing(std::chrono::milliseconds step) {
    return [step](const Written& written, LinkScript& script) {
        if (const auto* request = std::get_if<talvex::protocol::Request>(&written.data)) {
            if (request->data_type == DataType::Information) {
                script.arrive_after(0ms, p5_information(ModeUpdate::Ready));
            } else {
                script.arrive_after(0ms, UpdateLocation{0});
            }
        } else if (const auto* update = std::get_if<talvex::protocol::Update>(&written.data)) {
            const auto next = static_cast<std::uint16_t>(update->index + 2);
            if (std::size_t{next} * 16 >= image_size) {
                script.arrive_after(step, p5_information(ModeUpdate::Complete));
            } else {
                script.arrive_after(step, UpdateLocation{next});
            }
        }
    };
}

template <class Case>
std::string case_name(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// --- Each face's reports while blocks flow: their intervals and their order.

struct ReportCase {
    std::string name;
    friend void PrintTo(const ReportCase& row, std::ostream* out) { *out << row.name; }
    FaceKind face;
    std::chrono::milliseconds step;
    std::vector<std::string> first_reports;
};

class ReportPace : public testing::TestWithParam<ReportCase> {};

TEST_P(ReportPace, ProgressAndTimeTextsAreSpacedByTheFacesIntervals) {
    Service service(flashing(GetParam().step), GetParam().face);
    EXPECT_EQ(service.serve(), Outcome::Completed);
    std::vector<std::string> reports;
    for (const auto& event : service.record.events) {
        if (event.ends_with(" progress") || event.ends_with(" time")) reports.push_back(event);
    }
    const auto& expected = GetParam().first_reports;
    ASSERT_GE(reports.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(reports.begin(), reports.begin() + expected.size()),
              expected);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, ReportPace,
    testing::Values(
        // Terminal: progress, then the time text, once 71 ms have passed.
        ReportCase{
            "TerminalEveryMillisecond",
            FaceKind::Terminal,
            1ms,
            {"71 progress", "71 time", "142 progress", "142 time", "213 progress", "213 time"}},
        // Window: the index named in the location window, progress once 183 ms have passed,
        // the time text once 1,001 ms have; in one pass the time text first.
        ReportCase{"WindowEveryMillisecond",
                   FaceKind::Window,
                   1ms,
                   {"0 progress", "183 progress", "366 progress", "549 progress", "732 progress",
                    "915 progress", "1001 time", "1098 progress"}},
        ReportCase{"WindowEvery200ms",
                   FaceKind::Window,
                   200ms,
                   {"0 progress", "200 progress", "400 progress", "600 progress", "800 progress",
                    "1000 progress", "1200 time", "1200 progress"}}),
    case_name<ReportCase>);

// The terminal face says nothing of progress while the device is still at block 0.
TEST(ReportPace, TerminalWaitsForTheDeviceToMoveOnFromBlockZero) {
    Service service(flashing(100ms));
    for (std::int64_t at = 1; at < 100; ++at) {
        service.script.arrive_at(at_ms(at), UpdateLocation{0});
    }
    service.serve();
    const auto progress = service.events_matching(" progress");
    ASSERT_FALSE(progress.empty());
    // The report clock ran out at 71 ms with the device at block 0; the next one, at block 2.
    EXPECT_EQ(progress.front(), "200 progress");
}

// --- A device that goes: each face says so where it routes the words.

struct GoneCase {
    std::string name;
    friend void PrintTo(const GoneCase& row, std::ostream* out) { *out << row.name; }
    FaceKind face;
    std::string said;
};

class UnpluggedSaid : public testing::TestWithParam<GoneCase> {};

TEST_P(UnpluggedSaid, WhereTheFaceRoutesIt) {
    Service service(flashing(5ms), GetParam().face);
    service.script.gone_at(at_ms(3000));
    EXPECT_EQ(service.serve(), Outcome::NotCompleted);
    EXPECT_EQ(service.record.events.back(), GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, UnpluggedSaid,
    testing::Values(GoneCase{"Terminal", FaceKind::Terminal, "3000 Device disconnected"},
                    GoneCase{"Window", FaceKind::Window, "3000 trace Device disconnected"}),
    case_name<GoneCase>);

}  // namespace
