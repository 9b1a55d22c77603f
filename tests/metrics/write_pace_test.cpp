/*
 * Checks the rules of pacing on their own, with times given as numbers and no file written. A
 * service's end makes a write due at once; other changes, and a bench that is serving, wait until
 * 1000 ms after the last write. A bench at rest with nothing noted is not due again after its
 * first write. Each due moment must be followed by written, which starts the next interval and
 * settles what was noted.
 */
#include "metrics/write_pace.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "case_name.hpp"

namespace metrics {
namespace {

// One moment of a bench: what changed (if anything), whether devices are served, and whether
// the file is due then; a due file is written.
struct Moment {
    std::int64_t now_ms;
    std::optional<Change> change;
    bool serving;
    bool due;
};

struct PaceCase {
    const char* name;
    std::vector<Moment> moments;
};

class Pacing : public testing::TestWithParam<PaceCase> {};

TEST_P(Pacing, WritesWhenDue) {
    WritePace pace;
    for (const auto& moment : GetParam().moments) {
        // Noted before the question is asked, because an end must make the file due at the same
        // moment.
        if (moment.change) pace.note(*moment.change);
        EXPECT_EQ(pace.due(moment.now_ms, moment.serving), moment.due) << "at " << moment.now_ms;
        // Follows the expected answer, not the one given, so a wrong answer fails at its own
        // moment without shifting the later ones.
        if (moment.due) pace.written(moment.now_ms);
    }
}

constexpr auto ended = Change::ServiceEnded;
constexpr auto figures = Change::Figures;

// A change noted at 10 is not lost when it is refused: it makes the file due at 1000 with no
// further note.
INSTANTIATE_TEST_SUITE_P(
    Benches, Pacing,
    testing::Values(
        PaceCase{"first write at once", {{5, std::nullopt, false, true}}},
        PaceCase{"at rest nothing",
                 {{0, {}, false, true}, {1000, {}, false, false}, {60000, {}, false, false}}},
        PaceCase{"served once a second",
                 {{0, {}, true, true},
                  {400, {}, true, false},
                  {999, {}, true, false},
                  {1000, {}, true, true},
                  {1500, {}, true, false},
                  {2100, {}, true, true}}},
        PaceCase{"an end at once",
                 {{0, {}, true, true},
                  {10, ended, true, true},
                  {20, ended, false, true},
                  {30, {}, false, false}}},
        PaceCase{"other changes paced",
                 {{0, {}, false, true},
                  {10, figures, false, false},
                  {999, {}, false, false},
                  {1000, {}, false, true},
                  {1001, {}, false, false}}},
        PaceCase{"an end after a change",
                 {{0, {}, false, true}, {10, figures, false, false}, {20, ended, false, true}}}),
    talvex::testing_support::CaseName());

TEST(Pacing, TellsWhenTheNextWriteIsDue) {
    WritePace pace;
    pace.written(500);
    EXPECT_EQ(pace.due_at(false), std::nullopt);
    EXPECT_EQ(pace.due_at(true), 1500);
    pace.note(Change::ServiceEnded);
    // The time of the last write, not a second after it: already past, so the write is due now.
    EXPECT_EQ(pace.due_at(false), 500);
}

}  // namespace
}  // namespace metrics
