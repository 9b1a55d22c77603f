// Ports are told apart by name: what one look at the list finds plugged and pulled.
#include "idle/port_names.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Rows are filled by position and the last four fields share one type, so lists put in the wrong
// order still compile: known before, listed now, then the expected added and left.
struct NamesCase {
    const char* name;
    Names known;
    Names current;
    Names added;
    Names left;
};

class PortNames : public testing::TestWithParam<NamesCase> {};

TEST_P(PortNames, AddedAndLeftAreFoundByName) {
    const auto& c = GetParam();
    // Both results are compared as vectors, so their order and repeats count as well as the names.
    const auto seen = updater::compare_ports(c.known, c.current);
    EXPECT_EQ(seen.added, c.added);
    EXPECT_EQ(seen.left, c.left);
}

const Names two{"/dev/ttyAMA0", "/dev/ttyUSB0"};

// Added ports keep the order of the current list: with ttyAMA0 known, a list of ttyUSB1, ttyAMA0,
// ttyUSB0 adds ttyUSB1, then ttyUSB0. One known name accounts for one listing: ttyUSB0 known once
// and listed twice gives one added and none left.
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

}  // namespace
