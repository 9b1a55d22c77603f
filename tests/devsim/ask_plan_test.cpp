/*
 * Checks the order in which an AskPlan asks for the blocks of an image when detours are set in its
 * way. walk() plays the receiver: it marks the blocks of an update as held, tells the plan the
 * first one missing and follows the ask it gets back, until the plan completes, falls silent or
 * exits. Each row of the table pairs detours with the steps walk() must return.
 */
#include "ask_plan.hpp"

#include <gtest/gtest.h>

namespace devsim {
namespace {

// An image of 10 blocks received two at a time, in the order the plan asks for them.
std::vector<std::string> walk(std::vector<AskDetour> detours) {
    constexpr std::uint16_t block_count = 10;
    AskPlan plan(std::move(detours), block_count);
    std::vector<bool> held(block_count);
    std::vector<std::string> steps;
    std::uint16_t index = 0;
    // The limit ends a plan that never finishes; its steps then lack a closing word and the
    // comparison fails. Without detours five updates are enough.
    for (int updates = 0; updates < 20; ++updates) {
        // An ask past the end, such as 10 or 500, marks nothing, so the block missing before it is
        // still the next one: "10" is followed by "4".
        for (std::uint16_t b = index; b < index + 2 && b < block_count; ++b) held[b] = true;
        const auto missing = std::find(held.begin(), held.end(), false);
        const auto next = missing == held.end()
                              ? std::nullopt
                              : std::optional<std::uint16_t>(missing - held.begin());
        const auto step = plan.after_update(index, 2, next);
        switch (step.kind) {
            case AskStep::Kind::Ask:
                steps.push_back(std::to_string(step.index));
                index = step.index;
                // Goes on to the next update, whereas the breaks leave only the switch and reach
                // the break that ends the loop.
                continue;
            case AskStep::Kind::Complete:
                steps.push_back("complete");
                break;
            case AskStep::Kind::Silence:
                steps.push_back("silence");
                break;
            case AskStep::Kind::Exit:
                steps.push_back("exit");
                break;
        }
        break;
    }
    return steps;
}

AskDetour detour(AskDetourKind kind, std::uint16_t trigger, std::uint32_t count = 1,
                 std::optional<std::uint16_t> target = std::nullopt) {
    return {.kind = kind, .trigger_block = trigger, .count = count, .target = target};
}

struct PlanCase {
    std::string name;
    std::vector<AskDetour> detours;
    std::vector<std::string> steps;
    friend void PrintTo(const PlanCase& row, std::ostream* out) { *out << row.name; }
};

class AskPlanWalk : public testing::TestWithParam<PlanCase> {};

TEST_P(AskPlanWalk, AsksInTheExpectedOrder) {
    EXPECT_EQ(walk(GetParam().detours), GetParam().steps);
}

// In "RepeatTwice" the first update for 4 already brings blocks 4 and 5, yet 4 is asked twice more
// before 6. In "ExitOnLastBlock" block 9 arrives with 8, and the exit wins over "complete"
// although nothing is missing.
INSTANTIATE_TEST_SUITE_P(
    Detours, AskPlanWalk,
    testing::Values(
        PlanCase{"InOrder", {}, {"2", "4", "6", "8", "complete"}},
        PlanCase{"RepeatTwice",
                 {detour(AskDetourKind::Repeat, 4, 2)},
                 {"2", "4", "4", "4", "6", "8", "complete"}},
        // Block 5 travels in the update for 4, so that update triggers it.
        PlanCase{"TriggeredByTheSecondBlock",
                 {detour(AskDetourKind::Back, 5, 1, 0)},
                 {"2", "4", "0", "6", "8", "complete"}},
        PlanCase{"PastTheEndByDefault",
                 {detour(AskDetourKind::PastEnd, 2)},
                 {"2", "10", "4", "6", "8", "complete"}},
        PlanCase{"PastTheEndChosen",
                 {detour(AskDetourKind::PastEnd, 2, 1, 500)},
                 {"2", "500", "4", "6", "8", "complete"}},
        PlanCase{"Silence", {detour(AskDetourKind::Silence, 6)}, {"2", "4", "6", "silence"}},
        PlanCase{
            "ExitOnLastBlock", {detour(AskDetourKind::Exit, 9)}, {"2", "4", "6", "8", "exit"}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace devsim
