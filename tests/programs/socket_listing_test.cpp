// --list-sockets as text: one line per plugged port, in the form of the labels file.

#include "socket_listing.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "faces/notices.hpp"

namespace command_line {
namespace {

// `ports` pairs each device path with its hub socket, where an empty socket means that none is
// known. `labels` is the text of the sockets file itself, not a path to it.
struct ListingCase {
    std::string name;
    std::vector<PluggedPort> ports;
    std::string labels;  // the sockets file
    std::string printed;
};

void PrintTo(const ListingCase& c, std::ostream* out) { *out << c.name; }

class SocketListing : public ::testing::TestWithParam<ListingCase> {};

// The labels go through the real parser first, so a case also needs a valid sockets file; a parse
// error stops the test before the result is dereferenced.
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
                      ListingCase{"no_socket_known",
                                  {{"/dev/ttyACM0", ""}},
                                  "",
                                  "# /dev/ttyACM0: no socket known (udev has no ID_PATH for it)\n"},
                      // The order of the bench's rows, not of the ports.
                      ListingCase{"in_socket_order_unknown_last",
                                  {{"/dev/ttyACM0", ""},
                                   {"/dev/ttyUSB0", "1.10"},
                                   {"/dev/ttyACM1", ""},
                                   {"/dev/ttyUSB1", "1.2"},
                                   {"/dev/ttyUSB2", "1.9.3"}},
                                  "",
                                  "1.2  # /dev/ttyUSB1\n"
                                  "1.9.3  # /dev/ttyUSB2\n"
                                  "1.10  # /dev/ttyUSB0\n"
                                  "# /dev/ttyACM0: no socket known (udev has no ID_PATH for it)\n"
                                  "# /dev/ttyACM1: no socket known (udev has no ID_PATH for it)\n"},
                      // Nothing from udev or the labels file reaches the terminal raw.
                      ListingCase{
                          "control_bytes_escaped",
                          {{"/dev/tty\x1b]0;x\x07", "1.1"},
                           {"/dev/\x9b"
                            "2J",
                            ""},
                           {"/dev/ttyUSB1", "1.2\r"}},
                          "1.1 \x1b[31mA1\x08\n",
                          "1.1 \\u{1b}[31mA1\\u{8}  # /dev/tty\\u{1b}]0;x\\u{7}\n"
                          "1.2\\r  # /dev/ttyUSB1\n"
                          "# /dev/\\x{9b}2J: no socket known (udev has no ID_PATH for it)\n"}),
    [](const auto& info) { return info.param.name; });

// The message quotes both a path and a parse error, and either may carry control bytes. Printed
// raw, the one in the path would clear the screen; here both must come out as visible text.
TEST(LabelsOff, SaysWhyWithNothingRaw) {
    EXPECT_EQ(faces::labels_off("/etc/sockets\x1b[2J: line 1: the socket 1.1\x07 has no label"),
              "Hub socket labels are off: /etc/sockets\\u{1b}[2J: line 1: the socket "
              "1.1\\u{7} has no label");
}

}  // namespace
}  // namespace command_line
