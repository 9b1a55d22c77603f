// The figures the metrics file shows, made from the bench folded from tables of facts.

#include "metrics/line_figures.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "service_script.hpp"

namespace metrics {
namespace {

using namespace updater_test;
using namespace std::chrono_literals;

updater::Opening at_socket(std::string socket) {
    updater::Opening opening;
    opening.socket = std::move(socket);
    return opening;
}

// Each call folds its events, in list order, into a new bench, so no case sees what another left.
// The name and version given here must match those in at_rest().
LineFigures figures_after(const std::vector<updater::ServiceEvent>& events) {
    faces::Bench bench(faces::ReportRule{});
    for (const auto& event : events) bench.take(event);
    return figures_of(bench, "velkar_updater_cli", "0.2.0");
}

// The base of the expected figures: it sets program alone, so each case adds just what its events
// should change and any other change fails the comparison.
LineFigures at_rest() {
    LineFigures figures;
    figures.program = {"velkar_updater_cli", "0.2.0"};
    return figures;
}

// The wall time of a fact the scripts stamp at `ms`.
std::chrono::system_clock::time_point wall_at(std::int64_t ms) {
    // Goes through the scripts' own at_ms, so an expected time cannot drift from theirs. The empty
    // port and the PortCount only fill the call; wall is all that is read.
    return at_ms(ms, "", updater::PortCount{}).wall;
}

// Must equal the image the service scripts give on identification, as both cases with an
// identified device expect it.
const ImageInUse p5_image{"VelkarDroneP5", "21.3.28", std::string(64, 'a')};

struct FiguresCase {
    std::string name;
    std::vector<updater::ServiceEvent> events;
    LineFigures figures;
};
// gtest finds this overload by argument lookup and prints the case's name in place of its raw
// bytes.
void PrintTo(const FiguresCase& c, std::ostream* out) { *out << c.name; }

FiguresCase nothing_yet() { return {"NothingYet", {}, at_rest()}; }

FiguresCase one_serving_one_waiting() {
    auto figures = at_rest();
    // USB0 has its first block at 2402 and no end, so it still counts as in service. USB1 has only
    // said that it waits.
    figures.devices_in_service = 1;
    figures.devices_waiting = 1;
    figures.images = {p5_image};
    return {"OneServingOneWaiting",
            joined({ServiceScript("/dev/ttyUSB0").identified_at(0).first_block_at(2402).events(),
                    {at_ms(3000, "/dev/ttyUSB1", updater::PortWaiting{})}}),
            figures};
}

FiguresCase flashed_at_a_socket() {
    auto script = ServiceScript("/dev/ttyUSB0", at_socket("1-1.3")).identified_at(0);
    script.first_block_at(2402).add(95'000, updater::Ended{Ending::Completed, 3});
    auto figures = at_rest();
    figures.ended = {{Ending::Completed, "VelkarDroneP5", "1-1.3", 1}};
    // A completed service leaves its socket listed with a streak of 0, not absent.
    figures.streaks = {{"1-1.3", 0}};
    figures.blocks_resent = 3;
    // From identification at 0 to the end at 95'000 ms is 95.0 s. Counting from the first block at
    // 2402 would give 92.598.
    faces::observe(figures.transfer_seconds, 95.0);
    figures.images = {p5_image};
    figures.last_ended = wall_at(95'000);
    return {"FlashedAtASocket", std::move(script).events(), figures};
}

FiguresCase failed_before_naming_its_model() {
    auto figures = at_rest();
    // Both services ended with no model known, so they share one entry with an empty model and a
    // count of 2.
    figures.ended = {{Ending::NoAnswer, "", "1-1.4", 2}};
    figures.streaks = {{"1-1.4", 2}};
    // The later of the two ends, at 10 and 20, is the one kept.
    figures.last_ended = wall_at(20);
    return {
        "FailedTwiceBeforeNamingItsModel",
        joined(
            {ServiceScript("/dev/ttyUSB0", at_socket("1-1.4")).ended(10, Ending::NoAnswer).events(),
             ServiceScript("/dev/ttyUSB0", at_socket("1-1.4"))
                 .ended(20, Ending::NoAnswer)
                 .events()}),
        figures};
}

FiguresCase records_off() {
    auto figures = at_rest();
    // The fact's own text, "disk full", does not reach the figures: they carry the fixed word
    // instead.
    figures.records = {false, "unwritable"};
    return {"RecordsOff", {at_ms(0, "", updater::RecordsOff{"disk full"})}, figures};
}

// Records kept in a later place are kept all the same.
FiguresCase records_elsewhere() {
    return {"RecordsElsewhere",
            {at_ms(0, "", updater::RecordsElsewhere{"/tmp/r.jsonl", "read-only"})},
            at_rest()};
}

class FiguresOfBench : public testing::TestWithParam<FiguresCase> {};

TEST_P(FiguresOfBench, ShowWhatTheFactsLeft) {
    EXPECT_EQ(figures_after(GetParam().events), GetParam().figures);
}

INSTANTIATE_TEST_SUITE_P(Facts, FiguresOfBench,
                         testing::Values(nothing_yet(), one_serving_one_waiting(),
                                         flashed_at_a_socket(), failed_before_naming_its_model(),
                                         records_off(), records_elsewhere()),
                         talvex::testing_support::CaseName{});

}  // namespace
}  // namespace metrics
