/*
 * Checks the metrics text that exposition() makes from a set of figures. Small builders start from
 * a bench at rest and change what a case is about, and cases() pairs their figures with expected
 * lines. Two parameterized tests run over that table: one compares lines, the other hands the text
 * to promtool. A separate test walks the busy bench's text in order, which the line comparison
 * does not look at.
 */
#include "metrics/exposition.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "temp_folder.hpp"

namespace metrics {
namespace {

using updater::Ending;
using namespace std::chrono_literals;

// The base of the other builders: fields not set here keep their defaults, which the first case
// expects to print as zeros and as records_on 1.
LineFigures bench_at_rest() {
    LineFigures figures;
    figures.program = {"velkar_updater_cli", "0.2.0"};
    return figures;
}

// The histogram case passes 25, 30, 31, 450 and 700. Buckets are cumulative: 25 and 30 give 2 at
// le="30", 31 makes 3 at le="60", 450 makes 4 at le="450", and 700 is counted just in le="+Inf",
// giving 5. The sum is 1236.
LineFigures with_transfers(std::vector<double> seconds) {
    auto figures = bench_at_rest();
    for (const double each : seconds) faces::observe(figures.transfer_seconds, each);
    return figures;
}

LineFigures busy_bench() {
    auto figures = with_transfers({95.5, 140});
    // Each entry becomes one sample with its count as the value. The NoAnswer entry has no model
    // or socket, and its labels are still expected, with empty values.
    figures.ended = {{Ending::Completed, "VelkarDroneP5", "1-1.3", 2},
                     {Ending::TimeLimit, "VelkarDroneP5", "1-1.4", 1},
                     {Ending::NoAnswer, "", "", 3}};
    figures.streaks = {{"1-1.3", 0}, {"1-1.4", 4}};
    figures.devices_in_service = 5;
    figures.devices_waiting = 2;
    figures.blocks_resent = 17;
    figures.images = {{"VelkarDroneP5", "1.4.2", std::string(64, 'a')}};
    // Records that are off print 0 with a reason label, while records that are on print a plain 1
    // without it.
    figures.records = {false, "unwritable"};
    // The extra 500 ms checks that the fraction survives the change to seconds: 1766052000.5.
    figures.last_ended = std::chrono::system_clock::time_point(1766052000500ms);
    return figures;
}

// One service with fixed ending, socket and count, so the model label is all that varies. Quote,
// backslash and newline must come out as two-character escapes. In the bytes that are not UTF-8,
// the stray fc and the cut-off pair e2 82 each become one U+FFFD.
LineFigures with_model(std::string model) {
    auto figures = bench_at_rest();
    figures.ended = {{Ending::Completed, std::move(model), "1-1", 1}};
    return figures;
}

// The version number gives three digits to each lower part: 1.12.3 is 1 * 1000000 + 12 * 1000 + 3
// = 1012003, and 0.2.0 is 2000. Missing parts count as zero, so "2" is 2000000, and "dev" gives 0.
LineFigures with_version(std::string version) {
    auto figures = bench_at_rest();
    figures.program.version = std::move(version);
    return figures;
}

// Whole lines are compared, so the labels must be given in the order they are printed: ending,
// model, socket.
std::string ended_line(const std::string& labels, int count) {
    return "velkar_updater_services_ended_total{" + labels + "} " + std::to_string(count);
}

struct ExpositionCase {
    const char* name;
    LineFigures figures;
    std::vector<std::string> lines;        // each a whole line of the text
    std::vector<std::string> absent = {};  // no line starts with these
};

const std::vector<ExpositionCase>& cases() {
    // Built on the first call and kept, so the table does not depend on the order in which globals
    // are initialized.
    static const std::vector<ExpositionCase> table = {
        {"bench at rest",
         bench_at_rest(),
         {"# TYPE velkar_updater_build_info gauge",
          R"(velkar_updater_build_info{program="velkar_updater_cli",version="0.2.0"} 1)",
          "velkar_updater_version_number 2000", "velkar_updater_devices_in_service 0",
          "velkar_updater_devices_waiting 0", "velkar_updater_blocks_resent_total 0",
          "# TYPE velkar_updater_services_ended_total counter", "velkar_updater_records_on 1",
          R"(velkar_updater_transfer_duration_seconds_bucket{le="+Inf"} 0)",
          "velkar_updater_transfer_duration_seconds_count 0"},
         {"velkar_updater_services_ended_total{", "velkar_updater_last_service_ended",
          "velkar_updater_image_info{"}},
        {"busy bench",
         busy_bench(),
         {ended_line(R"(ending="completed",model="VelkarDroneP5",socket="1-1.3")", 2),
          ended_line(R"(ending="time_limit",model="VelkarDroneP5",socket="1-1.4")", 1),
          ended_line(R"(ending="no_answer",model="",socket="")", 3),
          R"(velkar_updater_socket_failures_in_a_row{socket="1-1.4"} 4)",
          "velkar_updater_devices_in_service 5", "velkar_updater_devices_waiting 2",
          "velkar_updater_blocks_resent_total 17",
          R"(velkar_updater_image_info{model="VelkarDroneP5",version="1.4.2",sha256=")" +
              std::string(64, 'a') + R"("} 1)",
          R"(velkar_updater_records_on{reason="unwritable"} 0)",
          "# TYPE velkar_updater_last_service_ended_timestamp_seconds gauge",
          "velkar_updater_last_service_ended_timestamp_seconds 1766052000.5"}},
        // Cumulative buckets: a time on a bound falls in that bound's bucket.
        {"histogram",
         with_transfers({25, 30, 31, 450, 700}),
         {"# TYPE velkar_updater_transfer_duration_seconds histogram",
          R"(velkar_updater_transfer_duration_seconds_bucket{le="30"} 2)",
          R"(velkar_updater_transfer_duration_seconds_bucket{le="60"} 3)",
          R"(velkar_updater_transfer_duration_seconds_bucket{le="120"} 3)",
          R"(velkar_updater_transfer_duration_seconds_bucket{le="300"} 3)",
          R"(velkar_updater_transfer_duration_seconds_bucket{le="450"} 4)",
          R"(velkar_updater_transfer_duration_seconds_bucket{le="600"} 4)",
          R"(velkar_updater_transfer_duration_seconds_bucket{le="+Inf"} 5)",
          "velkar_updater_transfer_duration_seconds_sum 1236",
          "velkar_updater_transfer_duration_seconds_count 5"}},
        {"label with quote backslash and newline",
         with_model("P\"5\\x\ny"),
         {ended_line(R"(ending="completed",model="P\"5\\x\ny",socket="1-1")", 1)}},
        {"label that is not utf8",
         with_model("Gr\xfcn-\xe2\x82"),
         {ended_line("ending=\"completed\",model=\"Gr\uFFFDn-\uFFFD\",socket=\"1-1\"", 1)}},
        {"label in utf8 kept",
         with_model("Zürich"),
         {ended_line(R"(ending="completed",model="Zürich",socket="1-1")", 1)}},
        {"version with two digit parts",
         with_version("1.12.3"),
         {"velkar_updater_version_number 1012003"}},
        {"version of one part", with_version("2"), {"velkar_updater_version_number 2000000"}},
        {"version that is no number", with_version("dev"), {"velkar_updater_version_number 0"}},
    };
    return table;
}

// A final newline adds no empty last line, so text with and without it splits alike; the test
// checks that newline itself.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class Exposition : public testing::TestWithParam<ExpositionCase> {};

TEST_P(Exposition, WritesTheseLines) {
    const auto text = exposition(GetParam().figures);
    // Fatal, because back() on an empty string is undefined.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    const auto lines = lines_of(text);
    for (const auto& expected : GetParam().lines) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end())
            << "no line " << expected << " in\n"
            << text;
    }
    // Prefixes are matched from the start of the line, so the "# HELP" and "# TYPE" lines of a
    // family may be there even when its samples must not be.
    for (const auto& prefix : GetParam().absent) {
        for (const auto& line : lines) EXPECT_FALSE(line.starts_with(prefix)) << line;
    }
}

// Prometheus's own checker: the format, and its naming and labelling conventions.
TEST_P(Exposition, PassesPromtool) {
    if (std::string(VELKAR_PROMTOOL).empty()) GTEST_SKIP() << "promtool is not installed";
    const talvex::testing_support::TempFolder folder;
    const auto file = folder.path() / "figures.prom";
    const auto report = folder.path() / "promtool.txt";
    // The temporary stream closes at the end of the statement, so the file is complete before
    // promtool reads it.
    std::ofstream(file) << exposition(GetParam().figures);
    // The quotes keep paths with spaces whole for the shell. 2>&1 comes after the output
    // redirection so that both streams land in the report.
    const std::string command = std::string("'") + VELKAR_PROMTOOL + "' check metrics < '" +
                                file.string() + "' > '" + report.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::stringstream said;
    said << std::ifstream(report).rdbuf();
    EXPECT_EQ(status, 0) << said.str();
    // Any remark fails the case, even one that leaves the exit status at 0.
    EXPECT_EQ(said.str(), "");
}

// A new row in cases() gets both parameterized tests without more code. They register as
// Figures/Exposition, apart from the plain Exposition test below.
INSTANTIATE_TEST_SUITE_P(Figures, Exposition, testing::ValuesIn(cases()),
                         talvex::testing_support::CaseName());

// Every family is introduced once, HELP then TYPE, before its samples.
TEST(Exposition, IntroducesEachFamilyOnceBeforeItsSamples) {
    // The last name is the family now open, and the lines that follow are checked against it. The
    // busy bench is used because it also has samples that are absent at rest, such as image_info.
    std::vector<std::string> introduced;
    for (const auto& line : lines_of(exposition(busy_bench()))) {
        if (line.starts_with("# HELP ")) {
            // The name starts after the 7 characters of "# HELP " and ends at the next space: in
            // "# HELP a_b text" the space is at 10, so 3 characters are taken.
            const auto name = line.substr(7, line.find(' ', 7) - 7);
            EXPECT_EQ(std::count(introduced.begin(), introduced.end(), name), 0) << name;
            introduced.push_back(name);
        } else if (line.starts_with("# TYPE ")) {
            // The trailing space makes the whole name match, not just the start of a longer one.
            EXPECT_TRUE(line.starts_with("# TYPE " + introduced.back() + " ")) << line;
        } else {
            // A prefix is enough here, since samples go on with labels or a value, and a
            // histogram's with _bucket, _sum or _count.
            EXPECT_TRUE(line.starts_with(introduced.back())) << line;
        }
    }
}

}  // namespace
}  // namespace metrics
