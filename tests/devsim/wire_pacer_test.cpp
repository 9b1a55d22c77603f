#include "wire_pacer.hpp"

#include <gtest/gtest.h>

namespace devsim {
namespace {

// Milliseconds a busy line needs for `bytes`, taking whatever it allows once per millisecond.
std::int64_t milliseconds_to_carry(std::size_t bytes, std::int64_t start_ms) {
    WirePacer pacer(true);
    std::size_t carried = 0;
    std::int64_t now = start_ms;
    while (carried < bytes) {
        const auto count = std::min(pacer.allowance(now), bytes - carried);
        carried += count;
        pacer.carried(count, carried == bytes, now);
        if (carried < bytes) ++now;
    }
    return now - start_ms;
}

TEST(WirePacer, CarriesFiftySevenSixHundredBaudWorthOfBytes) {
    // 5,760 bytes a second: one second of bytes ends within a millisecond of one second.
    EXPECT_NEAR(milliseconds_to_carry(5760, 0), 1000, 1);
    EXPECT_NEAR(milliseconds_to_carry(5760, 123'457), 1000, 1);
    // An update frame of two blocks: 42 bytes, 7.3 ms on the wire.
    EXPECT_NEAR(milliseconds_to_carry(42, 10), 7, 1);
}

TEST(WirePacer, RestingLineStartsAtOnceAndKeepsNoCredit) {
    WirePacer pacer(true);
    EXPECT_EQ(pacer.allowance(0), 1U);
    pacer.carried(1, true, 0);
    // After a long rest the line carries one byte at once, not the seconds it stood idle.
    EXPECT_EQ(pacer.allowance(60'000), 1U);
    pacer.carried(1, false, 60'000);
    EXPECT_EQ(pacer.allowance(60'000), 0U);
    EXPECT_EQ(pacer.allowance(60'001), 5U);
}

TEST(WirePacer, UnpacedLineAllowsEverything) {
    WirePacer pacer(false);
    pacer.carried(1000, false, 0);
    EXPECT_GT(pacer.allowance(0), 1'000'000U);
}

}  // namespace
}  // namespace devsim
