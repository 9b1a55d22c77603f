/*
 * Runs the port discovery of one face's voice against a port list that the test changes between
 * calls. A case takes a snapshot of the known ports, then swaps the list before each poll and
 * compares the port given and the trace lines written. The known list carries over from poll to
 * poll, so the polls of a case build on one another and their order matters.
 */
#include "discovery.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "voice.hpp"

namespace {

using Ports = std::optional<std::vector<std::string>>;

struct Poll {
    Ports listed;                         // empty: the listing fails
    std::optional<std::string> new_port;  // what lookup_new_device gives
    std::vector<std::string> trace;       // window face console trace of this poll
};

struct DiscoveryCase {
    const char* name;
    // Empty makes the snapshot's own listing fail; the polls then start as if no port were known.
    Ports snapshot;
    std::vector<Poll> polls;
};

class Discovery : public testing::TestWithParam<DiscoveryCase> {};

TEST_P(Discovery, GivesOnlyPortsThatAppearedWhileTheListGrew) {
    const auto& c = GetParam();
    Ports listed = c.snapshot;
    // Captures the list by reference, so assigning `listed` changes what the next call sees.
    const talvex_sp::PortLister lister = [&listed] { return listed; };
    std::vector<std::string> trace;
    const updater::Voice::Trace tracer = [&trace](const std::string& line) {
        trace.push_back(line);
    };
    std::string last_status;
    updater::Voice voice(updater::window_face(), tracer, nullptr, last_status);

    auto known = updater::take_port_snapshot(lister);
    for (std::size_t i = 0; i < c.polls.size(); ++i) {
        const auto& poll = c.polls[i];
        listed = poll.listed;
        // Without this, the lines of earlier polls would count against the present one.
        trace.clear();
        EXPECT_EQ(updater::lookup_new_device(known, lister, voice), poll.new_port) << "poll " << i;
        EXPECT_EQ(trace, poll.trace) << "poll " << i;
    }
}

const std::vector<std::string> two{"/dev/ttyAMA0", "/dev/ttyUSB0"};

// The number of ports decides first, then the names. Unplugging takes the count from 2 to 1, which
// is traced but gives nothing; plugging in again makes 2 against 1, and ttyUSB0 is no longer
// known. A swap leaves 2 against 2, so ttyUSB1 goes unnoticed. With ttyUSB0 known once and listed
// twice, one listing is left over and is given as new.
INSTANTIATE_TEST_SUITE_P(
    Rules, Discovery,
    testing::Values(
        DiscoveryCase{"SnapshotPortsAreNeverServed", two, {{two, {}, {}}, {two, {}, {}}}},
        DiscoveryCase{"UnplugThenPlugMakesAPortNew",
                      two,
                      {{std::vector<std::string>{"/dev/ttyAMA0"}, {}, {"Number of serialport: 1"}},
                       {two, "/dev/ttyUSB0", {"Number of serialport: 2"}}}},
        DiscoveryCase{
            "TwoNewPortsAtOnceGiveTheFirstListedOnly",
            std::vector<std::string>{"/dev/ttyAMA0"},
            {{std::vector<std::string>{"/dev/ttyUSB1", "/dev/ttyAMA0", "/dev/ttyUSB0"},
              "/dev/ttyUSB1",
              {"Number of serialport: 3"}},
             {std::vector<std::string>{"/dev/ttyUSB1", "/dev/ttyAMA0", "/dev/ttyUSB0"}, {}, {}}}},
        DiscoveryCase{"ASwapBetweenPollsIsNotNoticed",
                      two,
                      {{std::vector<std::string>{"/dev/ttyAMA0", "/dev/ttyUSB1"}, {}, {}},
                       {std::vector<std::string>{"/dev/ttyAMA0", "/dev/ttyUSB1"}, {}, {}}}},
        DiscoveryCase{"AFailedPollChangesNothing",
                      std::vector<std::string>{"/dev/ttyAMA0"},
                      {{std::nullopt, {}, {}}, {two, "/dev/ttyUSB0", {"Number of serialport: 2"}}}},
        DiscoveryCase{"AFailedSnapshotMakesEveryPortNew",
                      std::nullopt,
                      {{two, "/dev/ttyAMA0", {"Number of serialport: 2"}}}},
        DiscoveryCase{"ADuplicateNameCountsOnce",
                      std::vector<std::string>{"/dev/ttyUSB0"},
                      {{std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyUSB0"},
                        "/dev/ttyUSB0",
                        {"Number of serialport: 2"}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Discovery, TerminalFaceWritesNoTrace) {
    Ports listed = std::vector<std::string>{};
    const talvex_sp::PortLister lister = [&listed] { return listed; };
    std::vector<std::string> trace;
    const updater::Voice::Trace tracer = [&trace](const std::string& line) {
        trace.push_back(line);
    };
    std::string last_status;
    updater::Voice voice(updater::terminal_face(), tracer, nullptr, last_status);
    // No snapshot is taken: with nothing known, both ports are new and the first listed is given.
    std::vector<std::string> known;
    listed = two;
    EXPECT_EQ(updater::lookup_new_device(known, lister, voice), "/dev/ttyAMA0");
    EXPECT_TRUE(trace.empty());
}

}  // namespace
