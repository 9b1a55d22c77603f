// velkar_mkimage's command line: --image-version names the image's version, --version alone is
// the program's, and the old spelling --version X.Y.Z still makes the image (with a warning).

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "options.hpp"

namespace mkimage {
namespace {

// A row with a non-empty error expects parsing to fail with exactly that text, and its remaining
// fields are not looked at.
struct VersionCase {
    std::string name;
    std::vector<std::string> args;
    std::string error;  // empty: parses
    command_line::Request request = command_line::Request::Run;
    talvex::system::Version version{};
    bool old_spelling = false;
};

void PrintTo(const VersionCase& c, std::ostream* out) { *out << c.name; }

class ImageVersionRows : public ::testing::TestWithParam<VersionCase> {};

TEST_P(ImageVersionRows, NameTheImageVersionOrTheProgramVersion) {
    const VersionCase& c = GetParam();
    const auto parsed = parse_options(c.args);
    // Returns early because a failed parse has no request or options to compare.
    if (!c.error.empty()) {
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error(), c.error);
        return;
    }
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ(parsed->request, c.request);
    // When only the program's version is asked for, the image options carry no meaning, so the
    // comparison stops here.
    if (c.request != command_line::Request::Run) return;
    EXPECT_EQ(parsed->options.header.version.to_u32(), c.version.to_u32());
    EXPECT_EQ(parsed->options.old_version_spelling, c.old_spelling);
}

using command_line::Request;
const std::vector<std::string> model_and_size{"--model", "VelkarDroneP5", "--size", "64"};

// Puts the shared options in front, so the row's own arguments keep their place at the end:
// with({"--version"}) really ends in --version, with no value after it.
std::vector<std::string> with(std::vector<std::string> more) {
    more.insert(more.begin(), model_and_size.begin(), model_and_size.end());
    return more;
}

// What follows --version decides its meaning: with 21.3.28 after it, it is the old spelling and
// sets the flag; with nothing after it, it asks for the program's version, even when model and
// size are absent. Leaving out just the image version yields the message that lists all required
// arguments.
INSTANTIATE_TEST_SUITE_P(
    Rows, ImageVersionRows,
    ::testing::Values(
        VersionCase{"image_version",
                    with({"--image-version", "21.3.28", "out.bin"}),
                    "",
                    Request::Run,
                    {.build = 28, .minor = 3, .major = 21}},
        VersionCase{"image_version_after_equals",
                    with({"--image-version=22.1.7", "out.bin"}),
                    "",
                    Request::Run,
                    {.build = 7, .minor = 1, .major = 22}},
        VersionCase{"old_spelling_still_makes_the_image",
                    with({"--version", "21.3.28", "out.bin"}),
                    "",
                    Request::Run,
                    {.build = 28, .minor = 3, .major = 21},
                    true},
        VersionCase{"version_alone_is_the_program", {"--version"}, "", Request::ShowVersion},
        VersionCase{"version_last_is_the_program", with({"--version"}), "", Request::ShowVersion},
        VersionCase{"image_version_is_required", with({"out.bin"}),
                    "--model, --image-version, --size and an output file are required"},
        VersionCase{"image_version_needs_three_numbers",
                    with({"--image-version", "21.3", "out.bin"}),
                    "bad value for --image-version: 21.3"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace mkimage
