// The paced line seen from the host's side: nothing arrives before its bytes could have crossed
// at 57,600 baud, and each answer arrives whole.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "devsim_process.hpp"
#include "talvex/communication/transfer.hpp"
#include "talvex_sp/serial_port.hpp"
#include "test_image.hpp"

namespace devsim_test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto byte_time = std::chrono::nanoseconds(1'000'000'000 / 5'760);
constexpr std::size_t request_size = 9;
constexpr std::size_t information_size = 21;

struct Arrival {
    Clock::duration after;  // since just before the requests were written
    std::size_t total;      // bytes received by then
};

// Two information requests back to back: the answers share the line back, so the second can
// start only once the first has crossed.
TEST(DevsimLine, AnswersArriveWholeOnlyOnceTheirLastByteHasCrossed) {
    TestImage file(300);
    DevsimProcess devsim({"--time-limit", "3000", file.path()});
    ASSERT_FALSE(devsim.pty_path().empty());
    auto opened = talvex_sp::SerialPort::open(devsim.pty_path());
    ASSERT_TRUE(opened.ok()) << talvex_sp::describe(opened.failure());
    auto& port = *opened;

    std::vector<std::uint8_t> requests;
    for (int i = 0; i < 2; ++i) {
        const auto frame = talvex::communication::transfer::transfer(
            talvex::protocol::DataType::Request, talvex::system::DeviceType::Host,
            talvex::system::DeviceType::Drone,
            std::vector{static_cast<std::uint8_t>(talvex::protocol::DataType::Information)});
        requests.insert(requests.end(), frame.begin(), frame.end());
    }
    const auto start = Clock::now();
    ASSERT_EQ(port.write(requests), requests.size());

    std::vector<std::uint8_t> received;
    std::vector<Arrival> arrivals;
    std::uint8_t buffer[256];
    while (received.size() < 2 * information_size && Clock::now() - start < 2s) {
        if (const auto count = port.read(buffer)) {
            received.insert(received.end(), buffer, buffer + *count);
            arrivals.push_back({Clock::now() - start, received.size()});
        }
    }
    ASSERT_EQ(received.size(), 2 * information_size);
    const auto first_answer_crossed = (request_size + information_size) * byte_time;
    const auto second_answer_crossed = first_answer_crossed + information_size * byte_time;
    EXPECT_GE(arrivals.front().after, first_answer_crossed);
    for (const auto& arrival : arrivals) {
        if (arrival.total > information_size) {
            EXPECT_GE(arrival.after, second_answer_crossed);
        }
        // Never part of a frame: the host gets each answer in one piece.
        EXPECT_EQ(arrival.total % information_size, 0U) << "after " << arrival.total << " bytes";
    }
}

}  // namespace
}  // namespace devsim_test
