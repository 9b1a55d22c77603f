/*
 * Drives a MetricsWriter through scripted moments and checks both when it writes and what its file
 * then holds. Each step offers new figures and asks write_if_due at the step's time; a write must
 * leave the exposition of the figures just offered. The file is read back after each step, so a
 * skipped write has to leave the earlier text in place. The last test aims at a folder that does
 * not exist, to show that a failed write still uses up its turn.
 */
#include "metrics/metrics_writer.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "case_name.hpp"
#include "file_text.hpp"
#include "metrics/exposition.hpp"
#include "temp_folder.hpp"

namespace metrics {
namespace {

using testing_support::read_whole;
// The bench's figures at one moment, and whether the file is written then.
struct Step {
    // Handed to the writer in place of a clock, so the cases run without waiting.
    std::int64_t now_ms;
    std::uint32_t devices_in_service;
    // A running total: a step with a higher one than the step before tells the writer that a
    // service ended.
    std::uint64_t completed;
    bool written;
};

struct WriterCase {
    const char* name;
    std::vector<Step> steps;
};

LineFigures figures_of(const Step& step) {
    LineFigures figures;
    figures.program = {"velkar_updater_cli", "0.2.0"};
    figures.devices_in_service = step.devices_in_service;
    if (step.completed > 0) {
        figures.ended = {{updater::Ending::Completed, "VelkarDroneP5", "1-1.3", step.completed}};
    }
    return figures;
}

class Writer : public testing::TestWithParam<WriterCase> {};

TEST_P(Writer, WritesTheLatestFiguresWhenDue) {
    const talvex::testing_support::TempFolder folder;
    const auto path = folder.path() / "velkar_updater.prom";
    MetricsWriter writer{MetricsFile(path)};
    // What the file should hold by now, changed only when a write is expected.
    std::string on_file;
    for (const auto& step : GetParam().steps) {
        const auto figures = figures_of(step);
        writer.offer(figures);
        const auto written = writer.write_if_due(step.now_ms);
        // The outer value says whether a write was tried, the inner one whether it worked.
        ASSERT_EQ(written.has_value(), step.written) << "at " << step.now_ms;
        if (written) {
            ASSERT_TRUE(*written) << written->error();
            on_file = exposition(figures);
        }
        EXPECT_EQ(read_whole(path), on_file) << "at " << step.now_ms;
    }
}

// With a write at 0 the next is due at 1000; after that one, 1999 is 1 ms early. A change offered
// at 200 waits and is written at 1200, while an end at 150 does not wait.
INSTANTIATE_TEST_SUITE_P(
    Benches, Writer,
    testing::Values(
        WriterCase{"first figures at once", {{0, 0, 0, true}}},
        WriterCase{"at rest nothing", {{0, 0, 0, true}, {5000, 0, 0, false}}},
        WriterCase{"an end at once", {{0, 1, 0, true}, {100, 1, 0, false}, {150, 0, 1, true}}},
        WriterCase{"served once a second",
                   {{0, 2, 0, true}, {500, 2, 0, false}, {1000, 2, 0, true}, {1999, 2, 0, false}}},
        WriterCase{"a change paced", {{0, 0, 0, true}, {200, 1, 0, false}, {1200, 1, 0, true}}}),
    talvex::testing_support::CaseName());

TEST(Writer, AFailedWriteWaitsForItsTurn) {
    const talvex::testing_support::TempFolder folder;
    MetricsWriter writer{MetricsFile(folder.path() / "gone" / "velkar_updater.prom")};
    writer.offer(figures_of({0, 3, 0, true}));
    const auto first = writer.write_if_due(0);
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(*first);
    // The figures are still unwritten, yet the try at 0 counts, so the next comes at 1000.
    EXPECT_FALSE(writer.write_if_due(10).has_value());
    EXPECT_EQ(writer.due_at(), 1000);
}

}  // namespace
}  // namespace metrics
