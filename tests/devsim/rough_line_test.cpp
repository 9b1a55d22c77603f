// The device on a bad line: seeded faults that a resending host overcomes, and garbage that
// must never bring the device down.
#include <gtest/gtest.h>

#include "devsim_process.hpp"
#include "scripted_host.hpp"
#include "talvex/communication/transfer.hpp"
#include "test_image.hpp"

namespace devsim_test {
namespace {

using talvex::protocol::DataType;
using talvex::system::DeviceType;

constexpr int end_timeout_ms = 20'000;

class DevsimFaults : public testing::TestWithParam<std::string> {};

TEST_P(DevsimFaults, ResendingHostGetsTheWholeImageThrough) {
    TestImage file(640);
    DevsimProcess devsim({"--faults", "0.01", "--fault-seed", GetParam(), "--time-limit", "15000",
                          "--linger", "300", file.path()});
    ASSERT_FALSE(devsim.pty_path().empty());
    {
        ScriptedHost host(devsim.pty_path(), {.resend_after_ms = 150, .give_up_ms = 12'000});
        ASSERT_TRUE(host.wait_until_ready());
        EXPECT_TRUE(host.send_image(file.image()));
    }
    const auto ending = devsim.finish(end_timeout_ms);
    EXPECT_EQ(ending.exit_status, 0) << ending.output;
    EXPECT_TRUE(ending.output.starts_with("PASS: ")) << ending.output;
}

INSTANTIATE_TEST_SUITE_P(Seeds, DevsimFaults, testing::Values("1", "2", "3"),
                         [](const auto& info) { return "Seed" + info.param; });

std::vector<std::uint8_t> frame(DataType type, std::vector<std::uint8_t> payload) {
    return talvex::communication::transfer::transfer(type, DeviceType::Host, DeviceType::Drone,
                                                     payload);
}

// Noise, then frames that parse badly or point outside the image, then a proper update.
TEST(DevsimGarbage, SurvivesNoiseAndOddFramesThenTakesTheImage) {
    TestImage file(300);
    DevsimProcess devsim({"--no-pacing", "--time-limit", "15000", "--linger", "300", file.path()});
    ASSERT_FALSE(devsim.pty_path().empty());
    {
        ScriptedHost host(devsim.pty_path(), {.resend_after_ms = 150, .give_up_ms = 10'000});
        std::vector<std::uint8_t> noise;
        std::uint64_t seed = 99;
        for (int i = 0; i < 4096; ++i) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            noise.push_back(static_cast<std::uint8_t>(seed >> 56));
        }
        const std::vector<std::vector<std::uint8_t>> odd_frames = {
            noise,
            frame(DataType::Update, {0xFF, 0xFF, 1, 2, 3}),                 // last possible index
            frame(DataType::Update, {0x00, 0x00, 7}),                       // one byte of block 0
            frame(DataType::Update, {0x01}),                                // too short to parse
            frame(DataType::Update, std::vector<std::uint8_t>(255, 0xAA)),  // longest payload
            frame(DataType::UpdateLocation, {5, 0}),                        // a device's message
            frame(DataType::Request, {0x07, 1, 2, 3, 4}),                   // request with option
            frame(DataType::Request, {0xEE}),                               // unknown data type
            {0x0A, 0x55, 0x04, 0x05, 0x70, 0x10, 0x07},                     // cut short
        };
        for (const auto& bytes : odd_frames) ASSERT_TRUE(host.send_raw(bytes));
        ASSERT_TRUE(host.wait_until_ready());
        EXPECT_TRUE(host.send_image(file.image()));
    }
    const auto ending = devsim.finish(end_timeout_ms);
    EXPECT_EQ(ending.exit_status, 0) << ending.output;
    EXPECT_TRUE(ending.output.starts_with("PASS: ")) << ending.output;
}

}  // namespace
}  // namespace devsim_test
