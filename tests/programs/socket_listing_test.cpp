// --list-sockets as text: one line per plugged port, in the form of the labels file.

#include "socket_listing.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace command_line {
namespace {

struct ListingCase {
    std::string name;
    std::vector<PluggedPort> ports;
    std::string labels;  // the sockets file
    std::string printed;
};

void PrintTo(const ListingCase& c, std::ostream* out) { *out << c.name; }

class SocketListing : public ::testing::TestWithParam<ListingCase> {};

TEST_P(SocketListing, PrintsOneLinePerPort) {
    const auto labels = talvex_sp::SocketLabels::parse(GetParam().labels);
    ASSERT_TRUE(labels.ok()) << labels.error();
    EXPECT_EQ(socket_lines(GetParam().ports, *labels), GetParam().printed);
}

INSTANTIATE_TEST_SUITE_P(
    Ports, SocketListing,
    ::testing::Values(ListingCase{"nothing_plugged", {}, "1.1 A1\n", ""},
                      ListingCase{"labelled_and_not",
                                  {{"/dev/ttyUSB0", "1.1"}, {"/dev/ttyUSB1", "1.2"}},
                                  "1.1 A1\n",
                                  "1.1 A1  # /dev/ttyUSB0\n1.2  # /dev/ttyUSB1\n"},
                      ListingCase{
                          "no_socket_known",
                          {{"/dev/ttyACM0", ""}},
                          "",
                          "# /dev/ttyACM0: no socket known (udev has no ID_PATH for it)\n"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace command_line
