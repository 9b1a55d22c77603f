#include "wire_pacer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace devsim {
namespace {

using Nanos = WirePacer::Nanos;

constexpr std::int64_t ns_per_s = 1'000'000'000;

// The exact moment `bytes` sent back to back from `start` have crossed: ten bit times each.
Nanos line_time(std::int64_t start, std::int64_t bytes) {
    return Nanos(start + (bytes * ns_per_s + WirePacer::bytes_per_second - 1) /
                             WirePacer::bytes_per_second);
}

struct BurstCase {
    std::string name;
    std::int64_t bytes;
    std::int64_t start_ns;  // when the bytes are offered to a resting line
    std::int64_t poll_ns;   // how often the caller looks
    friend void PrintTo(const BurstCase& row, std::ostream* out) { *out << row.name; }
};

class WirePacerBurst : public testing::TestWithParam<BurstCase> {};

// A burst offered at any moment, however often the caller looks, has crossed at the moment a
// real line would carry it and not a bit earlier; a caller that looks at exactly that moment
// (as the simulator does, by waiting until `due`) loses nothing to a millisecond grid.
TEST_P(WirePacerBurst, CrossesInTenBitTimesPerByteFromTheMomentItIsOffered) {
    const auto& row = GetParam();
    WirePacer pacer(true);
    pacer.offer(Nanos(row.start_ns));
    const auto end = line_time(row.start_ns, row.bytes);
    EXPECT_EQ(pacer.due(static_cast<std::size_t>(row.bytes)), end);

    std::int64_t carried = 0;
    Nanos now(row.start_ns);
    Nanos last_crossing{};
    while (carried < row.bytes) {
        const auto count = std::min<std::int64_t>(static_cast<std::int64_t>(pacer.allowance(now)),
                                                  row.bytes - carried);
        if (count > 0) {
            // Nothing is handed on before its last bit time is over.
            EXPECT_GE(now, line_time(row.start_ns, carried + count));
            last_crossing = now;
        }
        carried += count;
        pacer.carried(static_cast<std::size_t>(count), carried == row.bytes);
        // The caller wakes at its next poll or when the next byte is due, whichever comes first.
        if (carried < row.bytes) now = std::min(now + Nanos(row.poll_ns), pacer.due());
    }
    EXPECT_EQ(last_crossing, end);
    // A caller that looks late still learns when the burst ended, to time what follows from it.
    EXPECT_EQ(pacer.crossed_by(end + Nanos(5'000'000)), end);
    // N / 5,760 s to the nanosecond, where a whole-millisecond clock lost up to a millisecond.
    EXPECT_NEAR(static_cast<double>((last_crossing - Nanos(row.start_ns)).count()),
                static_cast<double>(row.bytes) * 1e9 / 5760, 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Bursts, WirePacerBurst,
    testing::Values(BurstCase{"one_byte_at_zero", 1, 0, 1'000'000},
                    BurstCase{"answer_frame_late_in_a_millisecond", 10, 7'999'999, 1'000'000},
                    BurstCase{"update_frame_mid_millisecond", 42, 123'456'789, 1'000'000},
                    BurstCase{"update_frame_polled_finely", 42, 500'001, 37'000},
                    BurstCase{"update_frame_never_polled", 42, 3'333'333, 60 * ns_per_s},
                    BurstCase{"one_second_of_bytes", 5760, 999'999, 1'000'000},
                    BurstCase{"ten_seconds_of_bytes", 57'600, 41 * ns_per_s + 1, 250'000}),
    [](const auto& info) { return info.param.name; });

struct StepCase {
    std::string name;
    std::int64_t at_ns;     // time of the look, from the moment the byte is offered
    std::size_t allowance;  // bytes crossed by then
    friend void PrintTo(const StepCase& row, std::ostream* out) { *out << row.name; }
};

class WirePacerSteps : public testing::TestWithParam<StepCase> {};

// One byte time is 173,611.1 ns: a byte is ready at the first whole nanosecond after it.
TEST_P(WirePacerSteps, CountsBytesToTheNanosecond) {
    const auto& row = GetParam();
    constexpr std::int64_t offered = 60 * ns_per_s + 123'457;
    WirePacer pacer(true);
    pacer.offer(Nanos(offered));
    EXPECT_EQ(pacer.allowance(Nanos(offered + row.at_ns)), row.allowance);
}

INSTANTIATE_TEST_SUITE_P(Steps, WirePacerSteps,
                         testing::Values(StepCase{"at_once", 0, 0},
                                         StepCase{"just_before_the_first", 173'611, 0},
                                         StepCase{"the_first", 173'612, 1},
                                         StepCase{"just_before_the_second", 347'222, 1},
                                         StepCase{"the_second", 347'223, 2},
                                         StepCase{"one_millisecond", 1'000'000, 5},
                                         StepCase{"one_second", ns_per_s, 5760}),
                         [](const auto& info) { return info.param.name; });

TEST(WirePacer, RestingLineKeepsNoCreditAndBusyLineIsNotRestarted) {
    WirePacer pacer(true);
    EXPECT_EQ(pacer.allowance(Nanos(0)), 0U);  // nothing offered, nothing crosses
    pacer.offer(Nanos(0));
    pacer.carried(pacer.allowance(line_time(0, 1)), true);
    // After a minute at rest the next byte still needs its own ten bit times.
    const auto later = 60 * ns_per_s + 1;
    pacer.offer(Nanos(later));
    EXPECT_EQ(pacer.allowance(Nanos(later)), 0U);
    EXPECT_EQ(pacer.due(), line_time(later, 1));
    EXPECT_EQ(pacer.allowance(line_time(later, 3)), 3U);
    // More bytes offered while the line is busy queue behind those already crossing.
    pacer.carried(3, false);
    pacer.offer(line_time(later, 3) + Nanos(50'000));
    EXPECT_EQ(pacer.due(), line_time(later, 4));
}

TEST(WirePacer, UnpacedLineAllowsEverything) {
    WirePacer pacer(false);
    pacer.offer(Nanos(0));
    pacer.carried(1000, false);
    EXPECT_GT(pacer.allowance(Nanos(0)), 1'000'000U);
    EXPECT_EQ(pacer.crossed_by(Nanos(42)), Nanos(42));
    // Nothing carried before holds back what comes next.
    EXPECT_EQ(pacer.due(1000), Nanos(0));
}

}  // namespace
}  // namespace devsim
