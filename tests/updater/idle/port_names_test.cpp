// Ports are told apart by name and plugging: what one look at the list finds plugged and pulled.
#include "idle/port_names.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;
using talvex_sp::ListedPort;

// Fills in only the path, so every other member keeps its default on both sides and these cases
// differ by name alone.
std::vector<ListedPort> listed(const Names& names) {
    std::vector<ListedPort> ports;
    for (const auto& name : names) ports.push_back({.path = name});
    return ports;
}

struct NamesCase {
    const char* name;
    Names known;
    Names current;
    // Compared as whole vectors, so the order and repeated names count too.
    Names added;
    Names left;
};

class PortNames : public testing::TestWithParam<NamesCase> {};

TEST_P(PortNames, AddedAndLeftAreFoundByName) {
    const auto& c = GetParam();
    const auto seen = updater::compare_ports(listed(c.known), listed(c.current));
    EXPECT_EQ(seen.added, c.added);
    EXPECT_EQ(seen.left, c.left);
}

const Names two{"/dev/ttyAMA0", "/dev/ttyUSB0"};

// Entries are matched one for one: in ADuplicateNameCountsOnce the single known /dev/ttyUSB0
// accounts for one of the two listed, and the other comes out as added. New ports keep the order
// of the current list, so ttyUSB1 is expected before ttyUSB0 and a sorted result would fail. The
// lambda's strings become part of the test names, which gtest requires to be unique within the
// suite.
INSTANTIATE_TEST_SUITE_P(
    Rules, PortNames,
    testing::Values(NamesCase{"NothingChanged", two, two, {}, {}},
                    NamesCase{"Unplugged", two, {"/dev/ttyAMA0"}, {}, {"/dev/ttyUSB0"}},
                    NamesCase{"PluggedAgain", {"/dev/ttyAMA0"}, two, {"/dev/ttyUSB0"}, {}},
                    NamesCase{"TwoNewPortsInListOrder",
                              {"/dev/ttyAMA0"},
                              {"/dev/ttyUSB1", "/dev/ttyAMA0", "/dev/ttyUSB0"},
                              {"/dev/ttyUSB1", "/dev/ttyUSB0"},
                              {}},
                    NamesCase{"ASwapIsAPullAndAPlug",
                              two,
                              {"/dev/ttyAMA0", "/dev/ttyUSB1"},
                              {"/dev/ttyUSB1"},
                              {"/dev/ttyUSB0"}},
                    NamesCase{"EveryPortIsNewAfterAFailedSnapshot", {}, two, two, {}},
                    NamesCase{"ADuplicateNameCountsOnce",
                              {"/dev/ttyUSB0"},
                              {"/dev/ttyUSB0", "/dev/ttyUSB0"},
                              {"/dev/ttyUSB0"},
                              {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Holds whole ports rather than names, so that a case can list one name with different pluggings;
// the expected results are still names.
struct PluggingsCase {
    const char* name;
    std::vector<ListedPort> known;
    std::vector<ListedPort> current;
    Names added;
    Names left;
};

class PortPluggings : public testing::TestWithParam<PluggingsCase> {};

// A device pulled out and another plugged in under the same name within one look.
TEST_P(PortPluggings, ANameWithAnotherPluggingIsAPullAndAPlug) {
    const auto& c = GetParam();
    const auto seen = updater::compare_ports(c.known, c.current);
    EXPECT_EQ(seen.added, c.added);
    EXPECT_EQ(seen.left, c.left);
}

// In PluggedAgainUnderItsName the number goes from 7 to 9, so the same name is expected both as
// added and as left. OnlyThePortPluggedAgain changes just ttyUSB1, from 8 to 12, and the ports
// still at 3 and 7 must stay out of both results.
INSTANTIATE_TEST_SUITE_P(
    Rules, PortPluggings,
    testing::Values(
        PluggingsCase{"SamePlugging", {{"/dev/ttyUSB0", 7}}, {{"/dev/ttyUSB0", 7}}, {}, {}},
        PluggingsCase{"PluggedAgainUnderItsName",
                      {{"/dev/ttyUSB0", 7}},
                      {{"/dev/ttyUSB0", 9}},
                      {"/dev/ttyUSB0"},
                      {"/dev/ttyUSB0"}},
        PluggingsCase{"OnlyThePortPluggedAgain",
                      {{"/dev/ttyAMA0", 3}, {"/dev/ttyUSB0", 7}, {"/dev/ttyUSB1", 8}},
                      {{"/dev/ttyAMA0", 3}, {"/dev/ttyUSB0", 7}, {"/dev/ttyUSB1", 12}},
                      {"/dev/ttyUSB1"},
                      {"/dev/ttyUSB1"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
