// The whole program against a scripted host on a real pty: the ways a device asks for blocks,
// the modes it reports, and the verdict it gives at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "devsim_process.hpp"
#include "scripted_host.hpp"
#include "test_image.hpp"

namespace devsim_test {
namespace {

using talvex::system::ModeUpdate;

constexpr std::size_t image_size = 300;  // 19 blocks, the last one 12 bytes
// Longer than the 8,000 ms limit the devices here are given, so one that keeps to its own limit
// ends before finish() would kill it.
constexpr int end_timeout_ms = 10'000;

// The asks with repeats in a row folded: on a loaded machine a slow answer makes the host resend,
// and the device then rightly asks again for the same block.
std::vector<std::uint16_t> folded(std::vector<std::uint16_t> asked) {
    asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
    return asked;
}

// The run must appear without gaps in the folded asks, with anything before or after it: {10, 2,
// 12} is found in 8, 10, 10, 2, 12, 14.
bool contains_run(const std::vector<std::uint16_t>& asked, std::vector<std::uint16_t> run) {
    const auto steps = folded(asked);
    return std::search(steps.begin(), steps.end(), run.begin(), run.end()) != steps.end();
}

// `host_completes` sets both whether send_image() must succeed and how long the host keeps trying.
// `verdict` is the bare word: the test adds the colon and derives the exit status from it, 0 for
// PASS and 1 otherwise.
struct AskCase {
    std::string name;
    std::vector<std::string> args;
    bool host_completes;
    std::string verdict;  // how the verdict line starts
    std::function<bool(const HostRecord&)> host_saw;
    friend void PrintTo(const AskCase& row, std::ostream* out) { *out << row.name; }
};

class DevsimAsks : public testing::TestWithParam<AskCase> {};

TEST_P(DevsimAsks, HostSeesTheAsksAndDeviceJudgesWhatArrived) {
    const auto& row = GetParam();
    TestImage file(image_size);
    auto args = row.args;
    args.insert(args.end(), {"--time-limit", "8000", "--linger", "300", file.path()});
    DevsimProcess devsim(args);
    ASSERT_FALSE(devsim.pty_path().empty());
    {
        // A device that stops answering is given up on sooner than one that is working.
        ScriptedHost host(devsim.pty_path(),
                          {.resend_after_ms = 100, .give_up_ms = row.host_completes ? 5000 : 1000});
        ASSERT_TRUE(host.connected());
        // Uses up part of the same give_up_ms that send_image() then has to finish in.
        ASSERT_TRUE(host.wait_until_ready());
        EXPECT_EQ(host.send_image(file.image()), row.host_completes);
        EXPECT_TRUE(row.host_saw(host.record()));
    }
    // The host's scope has ended, so its link is gone before this wait and the device judges with
    // nothing more to come from it.
    const auto ending = devsim.finish(end_timeout_ms);
    EXPECT_EQ(ending.exit_status, row.verdict == "PASS" ? 0 : 1) << ending.output;
    EXPECT_TRUE(ending.output.starts_with(row.verdict + ": ")) << ending.output;
}

// 19 blocks at two to an update take ten asks; the last, for 18, brings the short block alone.
const std::vector<std::uint16_t> in_order = {0, 2, 4, 6, 8, 10, 12, 14, 16, 18};

// FallsSilent and LeavesTheLine both end at ask 6, but just the first also demands resends. The
// second leaves open what the host still manages to send once the device has gone.
INSTANTIATE_TEST_SUITE_P(
    Ways, DevsimAsks,
    testing::Values(AskCase{"InOrderByTwo",
                            {},
                            true,
                            "PASS",
                            [](const HostRecord& r) { return folded(r.asked) == in_order; }},
                    AskCase{"UnpacedLine",
                            {"--no-pacing"},
                            true,
                            "PASS",
                            [](const HostRecord& r) { return folded(r.asked) == in_order; }},
                    AskCase{"FirstIndexOnlyReported",
                            {"--first-index", "120"},
                            true,
                            "PASS",
                            [](const HostRecord& r) {
                                // send_image() records 120 but sends block 0 all the same, so the
                                // next ask is for 2 and the transfer goes on from there.
                                return contains_run(r.asked, {120, 2, 4});
                            }},
                    AskCase{"RepeatsAnIndexUntilResent",
                            {"--repeat", "4:2"},
                            true,
                            "PASS",
                            [](const HostRecord& r) {
                                // Two extra asks for 4 make three in all. The host does not answer
                                // a repeat at once but resends after 100 ms of silence, so each
                                // repeat costs a resend. Folding then leaves the plain order.
                                return std::count(r.asked.begin(), r.asked.end(), 4) >= 3 &&
                                       r.resends >= 2 && folded(r.asked) == in_order;
                            }},
                    AskCase{"GoesBack",
                            {"--back", "10:2"},
                            true,
                            "PASS",
                            [](const HostRecord& r) {
                                // Blocks 10 and 11 are in before the step back, so after the
                                // second ask for 2 the device goes on with 12, not 4.
                                return contains_run(r.asked, {10, 2, 12});
                            }},
                    AskCase{"AsksPastTheEnd",
                            {"--past-end", "6"},
                            true,
                            "PASS",
                            [](const HostRecord& r) {
                                // 19 is the first index past the last block, 18. The host sends
                                // the bytes of blocks 6 and 7 under it, and the device must go on
                                // with 8 and still pass.
                                return contains_run(r.asked, {6, 19, 8});
                            }},
                    AskCase{"FloodsInformationThenCarriesOn",
                            {"--flood-information", "300"},
                            true,
                            "PASS",
                            [](const HostRecord& r) {
                                // A host that finds the device ready needs one Information then
                                // and one at the end, so more than 20 shows that the flood got
                                // through.
                                return r.informations.size() > 20 && folded(r.asked) == in_order;
                            }},
                    AskCase{"AnswersLate",
                            {"--answer-delay", "15"},
                            true,
                            "PASS",
                            [](const HostRecord& r) { return folded(r.asked) == in_order; }},
                    AskCase{
                        "FallsSilent",
                        {"--silent-after", "6"},
                        false,
                        "FAIL",
                        [](const HostRecord& r) { return r.asked.back() == 6 && r.resends > 0; }},
                    AskCase{"LeavesTheLine",
                            {"--exit-after", "6"},
                            false,
                            "FAIL",
                            [](const HostRecord& r) { return r.asked.back() == 6; }}),
    [](const auto& info) { return info.param.name; });

// An empty `first_and_last` means that no Information may arrive. A single one counts as both
// first and last.
struct ModeCase {
    std::string name;
    std::vector<std::string> args;
    talvex::system::DeviceType host_asks;
    std::vector<ModeUpdate> first_and_last;  // modes of the first and last Information seen
    friend void PrintTo(const ModeCase& row, std::ostream* out) { *out << row.name; }
};

class DevsimModes : public testing::TestWithParam<ModeCase> {};

// The host only asks and never sends a block, so the device is told to expect nothing.
TEST_P(DevsimModes, ReportsTheModesOverTimeToItsOwnAddressOnly) {
    const auto& row = GetParam();
    TestImage file(image_size);
    auto args = row.args;
    args.insert(args.end(), {"--expect-nothing", "--time-limit", "8000", file.path()});
    DevsimProcess devsim(args);
    ASSERT_FALSE(devsim.pty_path().empty());
    {
        // 700 ms outlasts the 300 ms of RunApplication in the first row, so the host sees the
        // change. No resend time is set because just requests are sent.
        ScriptedHost host(devsim.pty_path(), {.give_up_ms = 700, .device = row.host_asks});
        // The result is ignored: with Complete or None the call runs to its limit and returns
        // empty, and the record holds what the test compares.
        host.wait_until_ready();
        std::vector<ModeUpdate> seen;
        const auto& informations = host.record().informations;
        // front() and back() need an element. With none, `seen` stays empty, which is what the
        // RequestsToOthersIgnored row expects.
        if (!informations.empty()) {
            seen = {informations.front().mode_update, informations.back().mode_update};
        }
        EXPECT_EQ(seen, row.first_and_last);
    }
    const auto ending = devsim.finish(end_timeout_ms);
    EXPECT_EQ(ending.exit_status, 0) << ending.output;
}

// Mode code 9 has no ModeUpdate of its own and reads back as None. The last row gives no model, so
// the device answers to the drone address as in the transfer tests, and a host asking for a
// controller hears nothing.
INSTANTIATE_TEST_SUITE_P(
    Modes, DevsimModes,
    testing::Values(ModeCase{"ApplicationThenReady",
                             {"--modes", "RunApplication:300,Ready"},
                             talvex::system::DeviceType::Drone,
                             {ModeUpdate::RunApplication, ModeUpdate::Ready}},
                    ModeCase{"AlwaysComplete",
                             {"--modes", "Complete"},
                             talvex::system::DeviceType::Drone,
                             {ModeUpdate::Complete, ModeUpdate::Complete}},
                    ModeCase{"ModeCodeOutsideTheCatalogue",
                             {"--modes", "9"},
                             talvex::system::DeviceType::Drone,
                             {ModeUpdate::None, ModeUpdate::None}},
                    ModeCase{"ControllerModel",
                             {"--model", "VelkarControllerP1"},
                             talvex::system::DeviceType::Controller,
                             {ModeUpdate::Ready, ModeUpdate::Ready}},
                    ModeCase{
                        "RequestsToOthersIgnored", {}, talvex::system::DeviceType::Controller, {}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace devsim_test

namespace devsim_test {
namespace {

// Unplugged and plugged in again: the second host finds the device where the first left it.
TEST(DevsimSessions, KeepsServingAfterTheHostClosesTheLine) {
    TestImage file(image_size);
    // --keep-serving carries the device over the gap between the two hosts. The first one only
    // asks, so no block has arrived when the second connects.
    DevsimProcess devsim(
        {"--keep-serving", "--exit-after", "8", "--time-limit", "8000", file.path()});
    ASSERT_FALSE(devsim.pty_path().empty());
    {
        ScriptedHost first(devsim.pty_path(), {.resend_after_ms = 100, .give_up_ms = 600});
        ASSERT_TRUE(first.wait_until_ready());
    }
    {
        ScriptedHost second(devsim.pty_path(), {.resend_after_ms = 100, .give_up_ms = 5000});
        ASSERT_TRUE(second.wait_until_ready());
        // Asks 0, 2, 4, 6 and 8 bring blocks 0 to 9, then the device leaves without reporting
        // Complete, so the host runs out of time.
        EXPECT_FALSE(second.send_image(file.image()));
        EXPECT_EQ(second.record().asked.back(), 8);
    }
    const auto ending = devsim.finish(end_timeout_ms);
    EXPECT_EQ(ending.exit_status, 1);
    // Compared in full, newline included: five updates of two blocks make 10, and the first gap is
    // block 10.
    EXPECT_EQ(ending.output, "FAIL: received 10 of 19 blocks; block 10 is missing\n");
}

}  // namespace
}  // namespace devsim_test
