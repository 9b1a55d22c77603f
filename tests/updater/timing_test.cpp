// The engine's windows, intervals and limits at their boundaries, on a clock that moves only when
// the engine waits and a link the test scripts: each case is exact to the millisecond.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "device_check.hpp"
#include "expectations.hpp"
#include "face.hpp"
#include "outputs.hpp"
#include "scripted_link.hpp"
#include "voice.hpp"

namespace {

using namespace updater_test;
using namespace std::chrono_literals;
using talvex::protocol::DataType;
using talvex::protocol::Information;
using talvex::protocol::UpdateLocation;
using talvex::system::ModelNumber;
using talvex::system::ModeUpdate;
using updater::Outcome;

constexpr std::size_t image_size = 40'960;  // 2,560 blocks

Nanos at_ms(std::int64_t ms) { return std::chrono::milliseconds(ms); }

Information information(ModeUpdate mode) {
    Information message{};
    message.mode_update = mode;
    message.model_number = ModelNumber::VelkarDroneP5;
    return message;
}

talvex::file::EncryptedBinary make_image() {
    talvex::file::EncryptedBinary image;
    image.header.model_number = ModelNumber::VelkarDroneP5;
    image.data.assign(image_size, 0x5A);
    image.loaded = true;
    return image;
}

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
            return std::unique_ptr<talvex_sp::Link>(
                std::make_unique<ScriptedLink>(script, script.now() >= opens_at));
        };
        trace = [this](const std::string& line) { record.note("trace " + line); };
        catalogue.push_back(make_image());
    }

    Outcome serve() {
        updater::Voice voice(face, trace, &record, last_status);
        updater::ServiceRecord service_record;
        return updater::serve_device("/dev/ttyUSB0", environment, catalogue, voice, service_record);
    }
    // The reports that fall between two moments, without the texts of the device check.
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
    Nanos opens_at{0};  // before then the port cannot be opened
};

// A device in its bootloader that answers at once and then asks for each next pair of blocks
// `step` after each update.
LinkScript::Device flashing(std::chrono::milliseconds step) {
    return [step](const Written& written, LinkScript& script) {
        if (const auto* request = std::get_if<talvex::protocol::Request>(&written.data)) {
            if (request->data_type == DataType::Information) {
                script.arrive_after(0ms, information(ModeUpdate::Ready));
            } else {
                script.arrive_after(0ms, UpdateLocation{0});
            }
        } else if (const auto* update = std::get_if<talvex::protocol::Update>(&written.data)) {
            const auto next = static_cast<std::uint16_t>(update->index + 2);
            if (std::size_t{next} * 16 >= image_size) {
                script.arrive_after(step, information(ModeUpdate::Complete));
            } else {
                script.arrive_after(step, UpdateLocation{next});
            }
        }
    };
}

// Answers the first Information request with Ready and stays silent after that.
void ready_then_silent(const Written& written, LinkScript& script) {
    const auto* request = std::get_if<talvex::protocol::Request>(&written.data);
    if (request != nullptr && request->data_type == DataType::Information &&
        script.request_times_ms(DataType::Information).size() == 1) {
        script.arrive_after(0ms, information(ModeUpdate::Ready));
    }
}

template <class Case>
std::string case_name(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// --- A port that cannot be opened yet is tried again within the information window.

struct OpenCase {
    std::string name;
    friend void PrintTo(const OpenCase& row, std::ostream* out) { *out << row.name; }
    std::int64_t opens_at_ms;
    std::vector<std::string> reports;
};

class OpenRetry : public testing::TestWithParam<OpenCase> {};

TEST_P(OpenRetry, APortIsTriedUntilTheInformationWindowIsOver) {
    Service service(nullptr);
    service.opens_at = at_ms(GetParam().opens_at_ms);
    service.serve();
    const auto& events = service.record.events;
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(events.begin() + 1, events.begin() + 2), GetParam().reports);
}

INSTANTIATE_TEST_SUITE_P(
    Boundary, OpenRetry,
    testing::Values(OpenCase{"OpensAtOnce", 0, {"0 Connected"}},
                    OpenCase{"OpensInTheWindowsLastMillisecond", 1201, {"1201 Connected"}},
                    OpenCase{"OpensOneMillisecondLate", 1202, {"1201 Failed to Connect"}}),
    case_name<OpenCase>);

// --- The information window: 1,200 ms, over once 1,201 ms have passed.

struct InformationCase {
    std::string name;
    friend void PrintTo(const InformationCase& row, std::ostream* out) { *out << row.name; }
    std::int64_t answer_at_ms;
    bool served;
};

class InformationWindow : public testing::TestWithParam<InformationCase> {};

TEST_P(InformationWindow, AnAnswerCountsUntilTheWindowIsOver) {
    Service service(nullptr);
    service.script.arrive_at(at_ms(GetParam().answer_at_ms), information(ModeUpdate::Complete));
    const auto outcome = service.serve();
    EXPECT_EQ(outcome, GetParam().served ? Outcome::Completed : Outcome::NotCompleted);
    // Asking goes on for the whole window, whatever came: the check ends at 1,201 ms.
    EXPECT_EQ(service.script.request_times_ms(DataType::Information).back(), 1200);
    EXPECT_EQ(service.events_matching("Update Complete"),
              GetParam().served ? std::vector<std::string>{"1201 Update Complete"}
                                : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Boundary, InformationWindow,
    testing::Values(InformationCase{"AnsweredInItsLastMillisecond", 1201, true},
                    InformationCase{"AnsweredOneMillisecondLate", 1202, false}),
    case_name<InformationCase>);

TEST(RequestPace, NoFasterThanARequestTakesOnTheWire) {
    Service service(nullptr);
    EXPECT_EQ(service.serve(), Outcome::NotCompleted);
    EXPECT_EQ(service.script.now(), at_ms(1201));
    const auto& written = service.script.written();
    // 9 bytes at 57,600 baud: one request every 1.5625 ms, 769 in the 1,201 ms of the window.
    ASSERT_EQ(written.size(), 769u);
    for (std::size_t i = 1; i < written.size(); ++i) {
        EXPECT_EQ(written[i].at - written[i - 1].at, Nanos(1'562'500)) << "request " << i;
    }
}

// --- The location window: 1,200 ms from the start of the transfer.

struct LocationCase {
    std::string name;
    friend void PrintTo(const LocationCase& row, std::ostream* out) { *out << row.name; }
    std::optional<std::int64_t> location_at_ms;
    std::int64_t first_update_ms;
    bool reported;
};

class LocationWindow : public testing::TestWithParam<LocationCase> {};

TEST_P(LocationWindow, TheFirstBlockGoesOutWhenTheWindowEnds) {
    Service service(ready_then_silent);
    if (GetParam().location_at_ms) {
        service.script.arrive_at(at_ms(*GetParam().location_at_ms), UpdateLocation{0});
    }
    service.script.gone_at(at_ms(1500));
    EXPECT_EQ(service.serve(), Outcome::NotCompleted);
    ASSERT_FALSE(service.script.update_times_ms().empty());
    EXPECT_EQ(service.script.update_times_ms().front(), GetParam().first_update_ms);
    EXPECT_EQ(service.events_matching("UpdateLocationUpdateLocation").size(),
              GetParam().reported ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Boundary, LocationWindow,
    testing::Values(LocationCase{"NoAnswer", std::nullopt, 1201, false},
                    LocationCase{"AnsweredInItsLastMillisecond", 1201, 1201, true},
                    LocationCase{"AnsweredOneMillisecondLate", 1202, 1201, false}),
    case_name<LocationCase>);

// --- The resend interval: 2,000 ms without a write, over at 2,001 ms.

struct ResendCase {
    std::string name;
    friend void PrintTo(const ResendCase& row, std::ostream* out) { *out << row.name; }
    std::vector<std::int64_t> repeats_at_ms;  // the device asks again for the block it has
    std::vector<std::int64_t> update_times_ms;
};

class Resend : public testing::TestWithParam<ResendCase> {};

TEST_P(Resend, TheLastUpdateGoesOutAgainOnce2001msPassedWithoutAWrite) {
    Service service([](const Written& written, LinkScript& script) {
        const auto* request = std::get_if<talvex::protocol::Request>(&written.data);
        if (request == nullptr) return;
        if (request->data_type == DataType::Information) {
            script.arrive_after(0ms, information(ModeUpdate::Ready));
        } else if (script.request_times_ms(DataType::UpdateLocation).size() == 1) {
            script.arrive_after(0ms, UpdateLocation{0});
        }
    });
    for (const auto at : GetParam().repeats_at_ms)
        service.script.arrive_at(at_ms(at), UpdateLocation{0});
    service.script.gone_at(at_ms(6'500));
    service.serve();
    EXPECT_EQ(service.script.update_times_ms(), GetParam().update_times_ms);
}

INSTANTIATE_TEST_SUITE_P(Boundary, Resend,
                         testing::Values(ResendCase{"SilentDevice", {}, {0, 2001, 4002, 6003}},
                                         ResendCase{"DeviceRepeatsItsIndex",
                                                    {500, 2000, 2001, 3000},
                                                    {0, 2001, 4002, 6003}}),
                         case_name<ResendCase>);

// --- The transfer limit: 300,000 ms from the start of the transfer, over at 300,001 ms.

struct LimitCase {
    std::string name;
    friend void PrintTo(const LimitCase& row, std::ostream* out) { *out << row.name; }
    std::int64_t complete_at_ms;
    Outcome outcome;
    std::int64_t ended_at_ms;
};

class TransferLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(TransferLimit, TheTransferEndsWhenTheLimitIsOver) {
    Service service(ready_then_silent);
    service.script.arrive_at(at_ms(GetParam().complete_at_ms), information(ModeUpdate::Complete));
    EXPECT_EQ(service.serve(), GetParam().outcome);
    EXPECT_EQ(service.script.now(), at_ms(GetParam().ended_at_ms));
    // A silent device is sent its update again every 2,001 ms until the end.
    const auto updates = service.script.update_times_ms();
    EXPECT_EQ(updates.size(), 150u);
    EXPECT_EQ(updates.back(), 1201 + 149 * 2001);
}

INSTANTIATE_TEST_SUITE_P(Boundary, TransferLimit,
                         testing::Values(LimitCase{"CompleteInItsLastMillisecond", 300'001,
                                                   Outcome::Completed, 300'001},
                                         LimitCase{"CompleteOneMillisecondLate", 300'002,
                                                   Outcome::NotCompleted, 300'001}),
                         case_name<LimitCase>);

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

// --- A device that goes ends its service at once, and nothing more is written to it.

struct GoneCase {
    std::string name;
    friend void PrintTo(const GoneCase& row, std::ostream* out) { *out << row.name; }
    FaceKind face;
    std::int64_t gone_at_ms;
    bool answers;
};

class Unplugged : public testing::TestWithParam<GoneCase> {};

TEST_P(Unplugged, EndsTheServiceAtOnceAsDisconnected) {
    Service service(GetParam().answers ? flashing(5ms) : LinkScript::Device(ready_then_silent),
                    GetParam().face);
    service.script.gone_at(at_ms(GetParam().gone_at_ms));
    EXPECT_EQ(service.serve(), Outcome::NotCompleted);
    EXPECT_EQ(service.script.now(), at_ms(GetParam().gone_at_ms));
    EXPECT_EQ(service.script.written_after_gone(), 0u);
    const std::string said = std::to_string(GetParam().gone_at_ms) +
                             (GetParam().face == FaceKind::Terminal ? " " : " trace ") +
                             "Device disconnected";
    EXPECT_EQ(service.record.events.back(), said);
}

INSTANTIATE_TEST_SUITE_P(
    Phases, Unplugged,
    testing::Values(GoneCase{"InTheLocationWindowTerminal", FaceKind::Terminal, 700, false},
                    GoneCase{"InTheLocationWindowWindow", FaceKind::Window, 700, false},
                    GoneCase{"WhileBlocksFlowTerminal", FaceKind::Terminal, 3000, true},
                    GoneCase{"WhileBlocksFlowWindow", FaceKind::Window, 3000, true},
                    GoneCase{"WaitingForAResendTerminal", FaceKind::Terminal, 2500, false}),
    case_name<GoneCase>);

TEST(Unplugged, InTheInformationWindowEndsTheCheckAtOnce) {
    Service service(nullptr);
    service.script.gone_at(at_ms(300));
    EXPECT_EQ(service.serve(), Outcome::NotCompleted);
    EXPECT_EQ(service.script.now(), at_ms(300));
    EXPECT_EQ(service.record.events.back(), "300 Device disconnected");
}

}  // namespace
