// The real velkar_updater_cli with four simulated devices plugged together into hub sockets, in an
// order that is not the sockets' own: the rows follow the sockets and are called by them (or by
// their labels from a sockets file), and each record names its socket. This program runs inside
// `plug-harness run`, which gives each port the udev ID_PATH of its socket.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "devsim_process.hpp"
#include "looks.hpp"
#include "plugged_program.hpp"
#include "tmux_session.hpp"

namespace cli {
namespace {

namespace fs = std::filesystem;

struct Socket {
    std::string port;   // under /dev, plugged in this table's order
    std::string chain;  // the hub ports of its socket, as udev's ID_PATH carries them
    std::string label;  // its label in the sockets file
};

// Plugged in together in this order; socket order is 1.1, 1.2, 1.3, 1.4.
const std::vector<Socket> hub{{"ttyUSB0", "1.4", "A4"},
                              {"ttyUSB1", "1.1", "A1"},
                              {"ttyUSB2", "1.3", "A3"},
                              {"ttyUSB3", "1.2", "A2"}};

struct SocketsCase {
    std::string name;
    bool labelled;  // whether a sockets file maps the sockets to labels
};
void PrintTo(const SocketsCase& c, std::ostream* out) { *out << c.name; }

// The name a row carries for its socket, in socket order.
std::vector<std::string> names_in_socket_order(bool labelled) {
    std::vector<Socket> sorted = hub;
    std::ranges::sort(sorted, {}, &Socket::chain);
    std::vector<std::string> names;
    for (const auto& socket : sorted) names.push_back(labelled ? socket.label : socket.chain);
    return names;
}

// The rows among the screen's lines: those whose first word is one of `names`, top to bottom.
std::vector<std::string> row_names(const std::vector<std::string>& lines,
                                   const std::vector<std::string>& names) {
    std::vector<std::string> shown;
    for (const auto& line : lines) {
        std::istringstream words(line);
        std::string first;
        if (words >> first && std::ranges::find(names, first) != names.end()) {
            shown.push_back(first);
        }
    }
    return shown;
}

bool all_rows_complete(const std::vector<std::string>& lines,
                       const std::vector<std::string>& names) {
    const std::string complete = "Update Complete";
    return std::ranges::count_if(lines, [&](const std::string& line) {
               return row_names({line}, names).size() == 1 && line.size() >= complete.size() &&
                      line.compare(line.size() - complete.size(), complete.size(), complete) == 0;
           }) == static_cast<long>(names.size());
}

class PluggedSockets : public testing::PluggedProgram,
                       public ::testing::WithParamInterface<SocketsCase> {};

TEST_P(PluggedSockets, RowsAndRecordsFollowTheSockets) {
    const bool labelled = GetParam().labelled;
    // Never the machine's own /etc/velkar-updater/sockets: a file of the test's, or none at all.
    const fs::path labels = dir() / "sockets";
    if (labelled) {
        std::ofstream file(labels);
        for (const auto& socket : hub) file << socket.chain << "  " << socket.label << "\n";
    }
    const fs::path image = firmware() / "p5.bin";
    ASSERT_TRUE(testing::make_image(image, "VelkarDroneP5", "21.3.28", 4'096));
    start_program("", "VELKAR_SOCKETS_FILE='" + labels.string() + "' ");

    std::vector<std::unique_ptr<devsim_test::DevsimProcess>> devices;
    std::vector<std::pair<std::string, std::string>> ports;
    for (const auto& socket : hub) {
        devices.push_back(std::make_unique<devsim_test::DevsimProcess>(
            std::vector<std::string>{"--time-limit", "120000", image.string()}));
        ASSERT_FALSE(devices.back()->pty_path().empty());
        ports.emplace_back(socket.port + "@" + socket.chain, devices.back()->pty_path());
    }
    ASSERT_TRUE(plug_together(ports));

    const auto names = names_in_socket_order(labelled);
    std::vector<std::string> last;
    EXPECT_TRUE(tmux_->wait_for(
        [&](const std::vector<std::string>& lines) {
            last = lines;
            return all_rows_complete(lines, names);
        },
        testing::row_limit))
        << ::testing::PrintToString(last);
    EXPECT_EQ(row_names(last, names), names) << ::testing::PrintToString(last);
    for (const auto& device : devices) {
        const auto ending = device->finish(testing::device_end_timeout_ms);
        EXPECT_EQ(ending.exit_status, 0) << ending.output;
    }

    // Each service's record is written once it has ended, so all four are there by now or soon.
    std::set<std::string> expected;
    for (const auto& socket : hub) {
        expected.insert("/dev/" + socket.port + "\t" + socket.chain + "\t" +
                        (labelled ? socket.label : "null"));
    }
    const auto records = [&] {
        const auto output = testing::run_command({"jq", "-r",
                                                  "[.port, .socket, .socket_label // \"null\"]"
                                                  " | @tsv",
                                                  (dir() / "updates.jsonl").string()})
                                .output;
        std::set<std::string> lines;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);) lines.insert(line);
        return lines;
    };
    talvex::testing_support::look_until([&] { return records() == expected; },
                                        std::chrono::seconds(10));
    EXPECT_EQ(records(), expected);
}

INSTANTIATE_TEST_SUITE_P(Hub, PluggedSockets,
                         ::testing::Values(SocketsCase{"BySocket", false},
                                           SocketsCase{"ByLabel", true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace cli
