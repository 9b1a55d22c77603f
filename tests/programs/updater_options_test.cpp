// The updaters' own options, both faces alike: what each command line leaves in the options.

#include "updater_options.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "case_name.hpp"

namespace command_line {
namespace {

// An empty `metrics_file` does not by itself mean a refusal: the "absent" line is accepted and
// simply leaves the option unset. `refused` tells the two apart.
struct MetricsCase {
    const char* name;
    std::vector<std::string> args;
    std::optional<std::string> metrics_file;  // none: the line is refused
    bool refused = false;
};

class MetricsOption : public testing::TestWithParam<MetricsCase> {};

// Each line is parsed once per face, and both must agree. A wrong verdict ends the test there, and
// the options are read only from an accepted line.
TEST_P(MetricsOption, IsStoredByBothPrograms) {
    for (const auto face : {Face::Terminal, Face::Window}) {
        const auto parsed = parse_updater_options(GetParam().args, face);
        ASSERT_EQ(parsed.ok(), !GetParam().refused);
        if (parsed.ok()) {
            EXPECT_EQ(parsed->options.metrics_file, GetParam().metrics_file);
        }
    }
}

// Both ways of writing the value must store the same path, while a missing and an empty value are
// both refused.
INSTANTIATE_TEST_SUITE_P(
    Lines, MetricsOption,
    testing::Values(MetricsCase{"absent", {"--log", "/tmp/u.jsonl"}, std::nullopt},
                    MetricsCase{"separate value", {"--metrics", "/tmp/m.prom"}, "/tmp/m.prom"},
                    MetricsCase{"after equals", {"--metrics=/tmp/m.prom"}, "/tmp/m.prom"},
                    MetricsCase{"without value", {"--metrics"}, std::nullopt, true},
                    MetricsCase{"empty value", {"--metrics="}, std::nullopt, true}),
    talvex::testing_support::CaseName());

}  // namespace
}  // namespace command_line
