/*
 * Runs a constant stream through seeded fault injection and checks the injector's own counters
 * against the bytes that come out. Because each input byte is 0x5A, a drop shows as a shorter
 * output and a corruption as a byte of another value, wherever they fell.
 */
#include "line_faults.hpp"

#include <gtest/gtest.h>

namespace devsim {
namespace {

const std::vector<std::uint8_t> stream(10'000, 0x5A);

struct FaultCase {
    std::string name;
    double rate;
    FaultKind kind;
    std::uint64_t min_dropped, max_dropped, min_corrupted, max_corrupted;
    friend void PrintTo(const FaultCase& row, std::ostream* out) { *out << row.name; }
};

class LineFaultsRate : public testing::TestWithParam<FaultCase> {};

TEST_P(LineFaultsRate, FaultsAtAboutTheRateAndOfTheKindAsked) {
    const auto& row = GetParam();
    LineFaults faults(row.rate, row.kind, 42);
    const auto out = faults.pass(stream);
    EXPECT_GE(faults.dropped(), row.min_dropped);
    EXPECT_LE(faults.dropped(), row.max_dropped);
    EXPECT_GE(faults.corrupted(), row.min_corrupted);
    EXPECT_LE(faults.corrupted(), row.max_corrupted);
    EXPECT_EQ(out.size(), stream.size() - faults.dropped());
    // Holds only if a corrupted byte really changes: one rewritten as 0x5A would be counted but
    // not found here.
    EXPECT_EQ(static_cast<std::uint64_t>(
                  std::count_if(out.begin(), out.end(), [](auto b) { return b != 0x5A; })),
              faults.corrupted());
}

// At 0.01 about 100 of the 10,000 bytes are hit, hence 60 to 140. Mixed at 0.1 hits about 1,000,
// split evenly, hence 400 to 600 of each kind.
INSTANTIATE_TEST_SUITE_P(
    Rates, LineFaultsRate,
    testing::Values(FaultCase{"Clean", 0.0, FaultKind::Mixed, 0, 0, 0, 0},
                    FaultCase{"DropAll", 1.0, FaultKind::Drop, 10'000, 10'000, 0, 0},
                    FaultCase{"CorruptOnePercent", 0.01, FaultKind::Corrupt, 0, 0, 60, 140},
                    FaultCase{"MixedTenPercent", 0.1, FaultKind::Mixed, 400, 600, 400, 600}),
    [](const auto& info) { return info.param.name; });

TEST(LineFaults, SameSeedSameFaults) {
    LineFaults first(0.05, FaultKind::Mixed, 7);
    LineFaults second(0.05, FaultKind::Mixed, 7);
    LineFaults other(0.05, FaultKind::Mixed, 8);
    const auto a = first.pass(stream);
    EXPECT_EQ(a, second.pass(stream));
    EXPECT_NE(a, other.pass(stream));
}

}  // namespace
}  // namespace devsim
