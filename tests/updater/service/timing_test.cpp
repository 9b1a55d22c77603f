// A service's windows, intervals and limits at their boundaries, on a clock that moves only when
// the service waits and a link the test scripts: each case is exact to the millisecond.
#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "scripted_service.hpp"
#include "talvex/unique_fd.hpp"

namespace {

using namespace updater_test;
using namespace std::chrono_literals;
using talvex::protocol::DataType;
using talvex::protocol::UpdateLocation;
using talvex::system::ModeUpdate;
using updater::Ending;

// Answers the first Information request with Ready and stays silent after that.
void ready_then_silent(const Written& written, LinkScript& script) {
    const auto* request = std::get_if<talvex::protocol::Request>(&written.data);
    if (request != nullptr && request->data_type == DataType::Information &&
        script.request_times_ms(DataType::Information).size() == 1) {
        script.arrive_after(0ms, p5_information(ModeUpdate::Ready));
    }
}

// --- A port that cannot be opened yet is tried again within the information window.

struct OpenCase {
    std::string name;
    friend void PrintTo(const OpenCase& row, std::ostream* out) { *out << row.name; }
    std::int64_t opens_at_ms;
    std::vector<std::string> timeline;
    Ending ending;
};

class OpenRetry : public testing::TestWithParam<OpenCase> {};

TEST_P(OpenRetry, APortIsTriedUntilTheInformationWindowIsOver) {
    ScriptedService service(nullptr);
    service.opens_at = at_ms(GetParam().opens_at_ms);
    EXPECT_EQ(service.serve().ending, GetParam().ending);
    const auto timeline = service.timeline();
    ASSERT_GE(timeline.size(), GetParam().timeline.size());
    EXPECT_EQ(std::vector(timeline.begin(), timeline.begin() + GetParam().timeline.size()),
              GetParam().timeline);
}

INSTANTIATE_TEST_SUITE_P(
    Boundary, OpenRetry,
    testing::Values(OpenCase{"OpensAtOnce", 0, {"0 Opening", "0 Connected"}, Ending::NoAnswer},
                    OpenCase{"OpensInTheWindowsLastMillisecond",
                             1201,
                             {"0 Opening", "1201 Connected"},
                             Ending::NoAnswer},
                    OpenCase{
                        "OpensOneMillisecondLate", 1202, {"0 Opening"}, Ending::FailedToConnect}),
    talvex::testing_support::CaseName());

TEST(OpenRetry, GivesUpAtTheEndOfTheWindow) {
    ScriptedService service(nullptr);
    service.opens_at = at_ms(5000);
    EXPECT_EQ(service.serve().ending, Ending::FailedToConnect);
    EXPECT_EQ(service.script.now(), at_ms(1201));
    EXPECT_EQ(service.timeline(), std::vector<std::string>{"0 Opening"});
}

TEST(OpenRetry, APortHeldByAnotherProgramIsInUse) {
    ScriptedService service(nullptr);
    service.in_use = true;
    EXPECT_EQ(service.serve().ending, Ending::PortInUse);
    EXPECT_TRUE(service.script.written().empty());
}

// --- The information window: 1,200 ms, over once 1,201 ms have passed.

struct InformationCase {
    std::string name;
    friend void PrintTo(const InformationCase& row, std::ostream* out) { *out << row.name; }
    std::int64_t answer_at_ms;
    Ending ending;
};

class InformationWindow : public testing::TestWithParam<InformationCase> {};

TEST_P(InformationWindow, AnAnswerCountsUntilTheWindowIsOver) {
    ScriptedService service(nullptr);
    service.script.arrive_at(at_ms(GetParam().answer_at_ms), p5_information(ModeUpdate::Complete));
    EXPECT_EQ(service.serve().ending, GetParam().ending);
    // Asking goes on for the whole window, whatever came: the check ends at 1,201 ms.
    EXPECT_EQ(service.script.request_times_ms(DataType::Information).back(), 1200);
    EXPECT_EQ(service.script.now(), at_ms(1201));
    EXPECT_EQ(service.times_of("Identified"), GetParam().ending == Ending::AlreadyComplete
                                                  ? std::vector<std::int64_t>{1201}
                                                  : std::vector<std::int64_t>{});
}

INSTANTIATE_TEST_SUITE_P(
    Boundary, InformationWindow,
    testing::Values(InformationCase{"AnsweredInItsLastMillisecond", 1201, Ending::AlreadyComplete},
                    InformationCase{"AnsweredOneMillisecondLate", 1202, Ending::NoAnswer}),
    talvex::testing_support::CaseName());

TEST(RequestPace, NoFasterThanARequestTakesOnTheWire) {
    ScriptedService service(nullptr);
    EXPECT_EQ(service.serve().ending, Ending::NoAnswer);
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
    std::vector<std::int64_t> located_ms;
};

class LocationWindow : public testing::TestWithParam<LocationCase> {};

TEST_P(LocationWindow, TheFirstBlockGoesOutWhenTheWindowEnds) {
    ScriptedService service(ready_then_silent);
    if (GetParam().location_at_ms) {
        service.script.arrive_at(at_ms(*GetParam().location_at_ms), UpdateLocation{0});
    }
    service.script.gone_at(at_ms(1500));
    EXPECT_EQ(service.serve().ending, Ending::Disconnected);
    ASSERT_FALSE(service.script.update_times_ms().empty());
    EXPECT_EQ(service.script.update_times_ms().front(), GetParam().first_update_ms);
    EXPECT_EQ(service.times_of("Located"), GetParam().located_ms);
    EXPECT_EQ(service.times_of("LocationDone"),
              std::vector<std::int64_t>{GetParam().first_update_ms});
    EXPECT_EQ(service.times_of("FirstBlock"),
              std::vector<std::int64_t>{GetParam().first_update_ms});
}

INSTANTIATE_TEST_SUITE_P(
    Boundary, LocationWindow,
    testing::Values(LocationCase{"NoAnswer", std::nullopt, 1201, {}},
                    LocationCase{"AnsweredInItsLastMillisecond", 1201, 1201, {1201}},
                    LocationCase{"AnsweredOneMillisecondLate", 1202, 1201, {}}),
    talvex::testing_support::CaseName());

// --- The resend interval: 2,000 ms without a write, over at 2,001 ms.

struct ResendCase {
    std::string name;
    friend void PrintTo(const ResendCase& row, std::ostream* out) { *out << row.name; }
    std::vector<std::int64_t> repeats_at_ms;  // the device asks again for the block it has
    std::vector<std::int64_t> update_times_ms;
};

class Resend : public testing::TestWithParam<ResendCase> {};

TEST_P(Resend, TheLastUpdateGoesOutAgainOnce2001msPassedWithoutAWrite) {
    ScriptedService service([](const Written& written, LinkScript& script) {
        const auto* request = std::get_if<talvex::protocol::Request>(&written.data);
        if (request == nullptr) return;
        if (request->data_type == DataType::Information) {
            script.arrive_after(0ms, p5_information(ModeUpdate::Ready));
        } else if (script.request_times_ms(DataType::UpdateLocation).size() == 1) {
            script.arrive_after(0ms, UpdateLocation{0});
        }
    });
    for (const auto at : GetParam().repeats_at_ms) {
        service.script.arrive_at(at_ms(at), UpdateLocation{0});
    }
    service.script.gone_at(at_ms(6'500));
    const auto end = service.serve();
    EXPECT_EQ(service.script.update_times_ms(), GetParam().update_times_ms);
    EXPECT_EQ(end.resends, 3u);
    // Each request for a block is told, with the resends so far.
    const auto asked = service.facts<updater::Asked>();
    ASSERT_EQ(asked.size(), GetParam().repeats_at_ms.size());
    for (const auto& each : asked) {
        EXPECT_EQ(each.index, 0);
        EXPECT_EQ(each.of, 2560);
    }
}

INSTANTIATE_TEST_SUITE_P(Boundary, Resend,
                         testing::Values(ResendCase{"SilentDevice", {}, {0, 2001, 4002, 6003}},
                                         ResendCase{"DeviceRepeatsItsIndex",
                                                    {500, 2000, 2001, 3000},
                                                    {0, 2001, 4002, 6003}}),
                         talvex::testing_support::CaseName());

// --- The transfer limit: 300,000 ms from the start of the transfer, over at 300,001 ms.

struct LimitCase {
    std::string name;
    friend void PrintTo(const LimitCase& row, std::ostream* out) { *out << row.name; }
    std::int64_t complete_at_ms;
    Ending ending;
    std::int64_t ended_at_ms;
};

class TransferLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(TransferLimit, TheTransferEndsWhenTheLimitIsOver) {
    // The first update holds the whole image, so a Complete in time is the update done.
    ScriptedService service(ready_then_silent, scripted_image(32));
    service.script.arrive_at(at_ms(GetParam().complete_at_ms),
                             p5_information(ModeUpdate::Complete));
    EXPECT_EQ(service.serve().ending, GetParam().ending);
    EXPECT_EQ(service.script.now(), at_ms(GetParam().ended_at_ms));
    // A silent device is sent its update again every 2,001 ms until the end.
    const auto updates = service.script.update_times_ms();
    EXPECT_EQ(updates.size(), 150u);
    EXPECT_EQ(updates.back(), 1201 + 149 * 2001);
}

INSTANTIATE_TEST_SUITE_P(
    Boundary, TransferLimit,
    testing::Values(LimitCase{"CompleteInItsLastMillisecond", 300'001, Ending::Completed, 300'001},
                    LimitCase{"CompleteOneMillisecondLate", 300'002, Ending::TimeLimit, 300'001}),
    talvex::testing_support::CaseName());

// --- The transfer limit of an image too large to cross the line in half of 300 s grows with it:
// twice its wire time. 1,048,560 bytes, the most a 16-bit block index reaches,
// take 32,768 exchanges of 9.03 ms on the wire alone.

enum class Asking : std::uint8_t {
    Never,         // says Ready, then nothing more
    UntilHalfway,  // at the line's pace, then falls silent in the middle of the image
    ForEver,       // at the line's pace, round and round, never Complete
    StoringIn2ms,  // at the line's pace with 2 ms to store each pair, then Complete
};

struct SizeLimitCase {
    std::string name;
    friend void PrintTo(const SizeLimitCase& row, std::ostream* out) { *out << row.name; }
    std::size_t image_bytes;
    Asking device;
    std::optional<std::int64_t> limit_ms;  // empty: the update completes
};

// What the line and a device that stores each pair in 2 ms take for one exchange, in whole ms.
constexpr std::chrono::milliseconds exchange_time{9 + 2};

LinkScript::Device asking(Asking device, FlashMemory& memory) {
    return device == Asking::Never ? LinkScript::Device(ready_then_silent)
                                   : flashing(memory, exchange_time);
}

FlashPlan plan_of(Asking device, std::size_t image_bytes) {
    switch (device) {
        case Asking::UntilHalfway:
            return FlashPlan{.silent_from = static_cast<std::uint16_t>(image_bytes / 16 / 2)};
        case Asking::ForEver:
            return FlashPlan{.detour = [](std::uint16_t index) -> std::optional<std::uint16_t> {
                                 return static_cast<std::uint16_t>((index + 2) % 64);
                             },
                             .completes = false};
        case Asking::Never:
        case Asking::StoringIn2ms:
            break;
    }
    return FlashPlan{};
}

class TransferLimitBySize : public testing::TestWithParam<SizeLimitCase> {};

TEST_P(TransferLimitBySize, GivesUpOnlyOnceTheImagesOwnLimitIsOver) {
    const auto& row = GetParam();
    const auto image = scripted_image(row.image_bytes);
    FlashMemory memory(image.data, plan_of(row.device, row.image_bytes));
    ScriptedService service(asking(row.device, memory), image);
    const auto ending = service.serve().ending;
    const auto began = service.times_of("LocationAsked");
    ASSERT_EQ(began.size(), 1u);
    const auto lasted_ms = LinkScript::ms(service.script.now()) - began.front();
    if (row.limit_ms) {
        EXPECT_EQ(ending, Ending::TimeLimit);
        EXPECT_EQ(lasted_ms, *row.limit_ms + 1);
        EXPECT_FALSE(memory.holds_image());
    } else {
        EXPECT_EQ(ending, Ending::Completed);
        EXPECT_TRUE(memory.holds_image());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, TransferLimitBySize,
    testing::Values(
        SizeLimitCase{"Small_NeverAsks", 40'960, Asking::Never, 300'000},
        SizeLimitCase{"Small_AsksUntilHalfway", 40'960, Asking::UntilHalfway, 300'000},
        SizeLimitCase{"Small_StoresIn2ms", 40'960, Asking::StoringIn2ms, std::nullopt},
        // 16,615 exchanges: the largest image whose limit stays at 300 s.
        SizeLimitCase{"Largest300s_AsksUntilHalfway", 531'680, Asking::UntilHalfway, 300'000},
        SizeLimitCase{"Largest300s_StoresIn2ms", 531'680, Asking::StoringIn2ms, std::nullopt},
        SizeLimitCase{"OneExchangeMore_NeverAsks", 531'712, Asking::Never, 300'011},
        SizeLimitCase{"Largest_NeverAsks", 1'048'560, Asking::Never, 591'644},
        SizeLimitCase{"Largest_AsksUntilHalfway", 1'048'560, Asking::UntilHalfway, 591'644},
        SizeLimitCase{"Largest_AsksForEver", 1'048'560, Asking::ForEver, 591'644},
        // 32,768 exchanges of 11 ms: 360 s, past the 300 s that smaller images keep.
        SizeLimitCase{"Largest_StoresIn2ms", 1'048'560, Asking::StoringIn2ms, std::nullopt}),
    talvex::testing_support::CaseName());

// --- A device that goes, or a service cut short, ends at once, and nothing more is written.

struct GoneCase {
    std::string name;
    friend void PrintTo(const GoneCase& row, std::ostream* out) { *out << row.name; }
    std::int64_t gone_at_ms;
    bool answers;
};

class Unplugged : public testing::TestWithParam<GoneCase> {};

TEST_P(Unplugged, EndsTheServiceAtOnceAsDisconnected) {
    FlashMemory memory(scripted_image(40'960).data, FlashPlan{});
    ScriptedService service(GetParam().answers ? flashing(memory, 5ms)
                                               : LinkScript::Device(ready_then_silent));
    service.script.gone_at(at_ms(GetParam().gone_at_ms));
    EXPECT_EQ(service.serve().ending, Ending::Disconnected);
    EXPECT_EQ(service.script.now(), at_ms(GetParam().gone_at_ms));
    EXPECT_EQ(service.script.written_after_gone(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Phases, Unplugged,
                         testing::Values(GoneCase{"InTheInformationWindow", 300, false},
                                         GoneCase{"InTheLocationWindow", 700, false},
                                         GoneCase{"WhileBlocksFlow", 3000, true},
                                         GoneCase{"WaitingForAResend", 2500, false}),
                         talvex::testing_support::CaseName());

// The cut (the port left the list, or the engine stops) wakes the service's wait at once, on
// whatever deadline it was sleeping towards; nothing is written after it.
struct CutCase {
    std::string name;
    friend void PrintTo(const CutCase& row, std::ostream* out) { *out << row.name; }
    std::string cut_at_fact;  // raised when the service emits this fact
    std::int64_t opens_at_ms;
    std::int64_t ended_at_ms;
};

class Cut : public testing::TestWithParam<CutCase> {};

TEST_P(Cut, EndsTheServiceAtOnceAndWritesNothingMore) {
    FlashMemory memory(scripted_image(40'960).data, FlashPlan{});
    ScriptedService service(flashing(memory, 100ms));
    service.opens_at = at_ms(GetParam().opens_at_ms);
    const talvex::UniqueFd cut(eventfd(0, EFD_CLOEXEC));
    service.cut = talvex_sp::CutSignal{cut.get()};
    std::optional<std::size_t> written_at_cut;
    service.on_fact = [&](const updater::Fact& fact) {
        if (written_at_cut || fact_name(fact) != GetParam().cut_at_fact) return;
        const std::uint64_t one = 1;
        ASSERT_EQ(write(cut.get(), &one, sizeof one), 8);
        written_at_cut = service.script.written().size();
    };
    EXPECT_EQ(service.serve().ending, updater::Ending::Disconnected);
    ASSERT_TRUE(written_at_cut);
    EXPECT_EQ(service.script.now(), at_ms(GetParam().ended_at_ms));
    // The frame in hand when the cut came may still go; nothing after the next wait.
    EXPECT_LE(service.script.written().size(), *written_at_cut + 1);
    EXPECT_FALSE(memory.holds_image());
}

INSTANTIATE_TEST_SUITE_P(Phases, Cut,
                         testing::Values(CutCase{"WhileThePortCannotBeOpenedYet", "Opening", 1000,
                                                 0},
                                         CutCase{"InTheInformationWindow", "Connected", 0, 0},
                                         CutCase{"InTheLocationWindow", "LocationAsked", 0, 100},
                                         CutCase{"WhileBlocksFlow", "FirstBlock", 0, 200}),
                         talvex::testing_support::CaseName());

}  // namespace
