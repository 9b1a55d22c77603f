/*
 * Feeds argument lists to parse_options and checks either the settings that come out or the exact
 * error text. Rows that must parse share one test body, which first makes sure of a Run request
 * and the common image path, then applies the row's own predicate. Refused lists and the help
 * request have their own tests, which look at the error or the request instead.
 */
#include "options.hpp"

#include <gtest/gtest.h>

namespace devsim {
namespace {

// `holds` is a predicate rather than an expected Options, so a row names just the fields its
// arguments should set.
struct GoodCase {
    std::string name;
    std::vector<std::string> args;
    std::function<bool(const Options&)> holds;
    friend void PrintTo(const GoodCase& row, std::ostream* out) { *out << row.name; }
};

class OptionsAccepted : public testing::TestWithParam<GoodCase> {};

TEST_P(OptionsAccepted, ParsesIntoTheSettings) {
    const auto result = parse_options(GetParam().args);
    // Stops the test on a failed parse, because the lines below read through the result and need a
    // parsed value.
    ASSERT_TRUE(result.ok()) << result.error();
    ASSERT_EQ(result->request, command_line::Request::Run);
    EXPECT_EQ(result->options.image_path, "image.bin");
    EXPECT_TRUE(GetParam().holds(result->options));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OptionsAccepted,
    testing::Values(GoodCase{"Defaults",
                             {"image.bin"},
                             [](const Options& o) {
                                 // A packed version holds its first number in the top byte, the
                                 // second in the next and the third in the low 16 bits, so
                                 // 0x15010001 is 21.1.1. Port and model stay empty when not given,
                                 // and the default schedule starts in mode 1.
                                 return !o.port && !o.model_number && o.limits.paced &&
                                        o.faults.rate == 0.0 && o.modes.mode_at(0) == 1 &&
                                        o.version.to_u32() == 0x15010001;
                             }},
                    GoodCase{"ModelByName",
                             {"--model", "VelkarDroneP6", "image.bin"},
                             [](const Options& o) { return o.model_number == 0x00041006U; }},
                    GoodCase{"ModelOutsideTheTable",
                             {"--model", "0x00051234", "image.bin"},
                             [](const Options& o) { return o.model_number == 0x00051234U; }},
                    GoodCase{"VersionAndDate",
                             {"--version", "22.3.1000", "--date", "2024-02-29", "image.bin"},
                             [](const Options& o) {
                                 // 22.3.1000 packs as 0x16, 0x03 and 0x03E8. The date is a leap
                                 // day, which a check against a fixed 28-day February would
                                 // refuse.
                                 return o.version.to_u32() == 0x160303E8U && o.year == 2024 &&
                                        o.month == 2 && o.day == 29;
                             }},
                    GoodCase{"Detours",
                             {"image.bin", "--repeat", "4:3", "--past-end", "8", "--back", "9:1"},
                             [](const Options& o) {
                                 // Detours of different kinds keep their command-line order. In
                                 // 4:3 the number after the colon is a count, in 9:1 it is the
                                 // target to go back to, and a past-end detour has no target.
                                 return o.detours.size() == 3 && o.detours[0].count == 3 &&
                                        !o.detours[1].target && o.detours[2].target == 1;
                             }},
                    GoodCase{"Faults",
                             {"--faults", "0.25", "--fault-kind", "drop", "--fault-direction",
                              "to-device", "--fault-seed", "0x10", "image.bin"},
                             [](const Options& o) {
                                 // The direction is seen from the device: to-device puts faults on
                                 // what comes in and leaves what goes out alone. The seed may be
                                 // hexadecimal, so 0x10 is 16.
                                 return o.faults.rate == 0.25 && o.faults.kind == FaultKind::Drop &&
                                        o.faults.inbound && !o.faults.outbound &&
                                        o.faults.seed == 16;
                             }},
                    GoodCase{"RunSettings",
                             {"--no-pacing", "-v", "--keep-serving", "--expect-nothing",
                              "--time-limit", "5", "--linger", "0", "--answer-delay", "7", "--port",
                              "/dev/ttyS1", "--latency-timer", "16", "image.bin"},
                             [](const Options& o) {
                                 // -v takes no value, so the --keep-serving after it is read as an
                                 // option of its own. A linger of 0 is accepted as a setting.
                                 return !o.limits.paced && o.verbose && o.limits.keep_serving &&
                                        o.expect_nothing && o.limits.time_limit_ms == 5 &&
                                        o.limits.linger_ms == 0 && o.limits.answer_delay_ms == 7 &&
                                        o.port == "/dev/ttyS1" && o.limits.latency_timer_ms == 16;
                             }},
                    GoodCase{"InformationFlood",
                             {"--flood-information", "20000", "image.bin"},
                             [](const Options& o) { return o.flood_information_ms == 20000; }},
                    GoodCase{"ValuesAfterEquals",
                             {"--version=22.3.1000", "--model=VelkarDroneP6", "--faults=0.25",
                              "--port=/dev/ttyS1", "image.bin"},
                             [](const Options& o) {
                                 return o.version.to_u32() == 0x160303E8U &&
                                        o.model_number == 0x00041006U && o.faults.rate == 0.25 &&
                                        o.port == "/dev/ttyS1";
                             }}),
    [](const auto& info) { return info.param.name; });

// 256 does not fit the 8 bits of a first version number, nor 65536 the 16 bits of an index, and
// 1.5 exceeds the highest rate, 1. The -1 after --flood-information is taken as that option's
// value, not as another option. A value joined by an equals sign gives the same message as a
// separate one.
TEST(OptionsRefused, SaysWhatIsWrong) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> rows = {
        {{}, "no image given"},
        {{"a.bin", "b.bin"}, "more than one image given"},
        {{"--bogus", "a.bin"}, "unknown option --bogus"},
        {{"a.bin", "--model"}, "--model needs a value"},
        {{"--model", "NoSuchModel", "a.bin"}, "bad value for --model: NoSuchModel"},
        {{"--version", "1.2", "a.bin"}, "bad value for --version: 1.2"},
        {{"--version", "256.0.0", "a.bin"}, "bad value for --version: 256.0.0"},
        {{"--first-index", "65536", "a.bin"}, "bad value for --first-index: 65536"},
        {{"--repeat", "4", "a.bin"}, "bad value for --repeat: 4"},
        {{"--silent-after", "4:1", "a.bin"}, "bad value for --silent-after: 4:1"},
        {{"--faults", "1.5", "a.bin"}, "bad value for --faults: 1.5"},
        {{"--fault-kind", "melt", "a.bin"}, "bad value for --fault-kind: melt"},
        {{"--modes", "Ready:", "a.bin"}, "bad value for --modes: Ready:"},
        {{"--version=1.2", "a.bin"}, "bad value for --version: 1.2"},
        {{"--no-pacing=1", "a.bin"}, "--no-pacing takes no value"},
        {{"--flood-information", "-1", "a.bin"}, "bad value for --flood-information: -1"},
    };
    for (const auto& [args, text] : rows) {
        const auto result = parse_options(args);
        ASSERT_FALSE(result.ok()) << text;
        EXPECT_EQ(result.error(), text);
    }
}

// Help counts as a successful parse, and it wins over the Run request that the image alone would
// give.
TEST(OptionsHelp, IsShownOnRequest) {
    const auto result = parse_options({"image.bin", "--help"});
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->request, command_line::Request::ShowHelp);
}

}  // namespace
}  // namespace devsim
