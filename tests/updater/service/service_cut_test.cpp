// A service cut short words its own ending from the reason the engine gave: Stopped for a stop,
// Disconnected for a port that left, whichever step it was in; a stop outweighs an unplug.
#include "service/service_cut.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.hpp"
#include "flash_memory.hpp"
#include "scripted_service.hpp"

namespace {

using namespace updater_test;
using namespace std::chrono_literals;
using updater::CutReason;
using updater::Ending;

struct ReasonCase {
    std::string name;
    friend void PrintTo(const ReasonCase& row, std::ostream* out) { *out << row.name; }
    std::string cut_at_fact;         // the engine cuts when the service emits this fact
    std::vector<CutReason> reasons;  // raised in this order; none: the device hangs up itself
    Ending ending;
    std::int64_t opens_at_ms = 0;  // before then the port cannot be opened
};

class CutReasons : public testing::TestWithParam<ReasonCase> {};

TEST_P(CutReasons, TheServiceEndsAsItsCutSays) {
    FlashMemory memory(scripted_image(40'960).data, FlashPlan{});
    ScriptedService service(flashing(memory, 100ms));
    service.opens_at = at_ms(GetParam().opens_at_ms);
    updater::ServiceCut cut;
    service.cut = cut.signal();
    service.cut_by = &cut;
    bool raised = false;
    service.on_fact = [&](const updater::Fact& fact) {
        if (raised || fact_name(fact) != GetParam().cut_at_fact) return;
        raised = true;
        for (const auto reason : GetParam().reasons) cut.raise(reason);
        if (GetParam().reasons.empty()) service.script.gone_at(service.script.now());
    };
    EXPECT_EQ(service.serve().ending, GetParam().ending);
    EXPECT_TRUE(raised);
    EXPECT_FALSE(memory.holds_image());
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, CutReasons,
    testing::Values(
        ReasonCase{"StopBeforeThePortOpens", "Opening", {CutReason::Stop}, Ending::Stopped, 1000},
        ReasonCase{"PortLeftBeforeThePortOpens",
                   "Opening",
                   {CutReason::PortLeft},
                   Ending::Disconnected,
                   1000},
        ReasonCase{"StopInTheInformationWindow", "Connected", {CutReason::Stop}, Ending::Stopped},
        ReasonCase{"StopWhileBlocksFlow", "FirstBlock", {CutReason::Stop}, Ending::Stopped},
        ReasonCase{"PortLeftInTheInformationWindow",
                   "Connected",
                   {CutReason::PortLeft},
                   Ending::Disconnected},
        ReasonCase{
            "PortLeftWhileBlocksFlow", "FirstBlock", {CutReason::PortLeft}, Ending::Disconnected},
        ReasonCase{"StopAfterThePortLeft",
                   "FirstBlock",
                   {CutReason::PortLeft, CutReason::Stop},
                   Ending::Stopped},
        ReasonCase{"PortLeftAfterTheStop",
                   "FirstBlock",
                   {CutReason::Stop, CutReason::PortLeft},
                   Ending::Stopped},
        ReasonCase{"DeviceHungUpWhileBlocksFlow", "FirstBlock", {}, Ending::Disconnected}),
    talvex::testing_support::CaseName());

}  // namespace
