/*
 * Tests image inspection at two levels: fwinfo::inspect called directly, and the built programs
 * run through a shell. Inspection yields either a description or a reason for refusal, and the
 * table rows name fragments that the text has to contain. The program test makes an image with one
 * tool and reads it with the other, so both have to be built and have to agree about the header.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "case_name.hpp"
#include "inspect.hpp"
#include "sample_image.hpp"
#include "temp_folder.hpp"

namespace {

using talvex::system::ModelNumber;
using talvex::testing_support::TempFolder;

// The size goes into the header's length field as well as into the size of the image. 0x1503001C
// reads as major 21, minor 3, build 28.
mkimage::Options sample(ModelNumber model, std::size_t size) {
    mkimage::Options options;
    options.header.model_number = model;
    options.header.version = talvex::system::Version::from_u32(0x1503001C);
    options.header.length = static_cast<std::uint32_t>(size);
    options.size = size;
    return options;
}

enum class Made { Image, Missing, Folder };

struct InspectCase {
    const char* what;
    Made made;
    bool refused;
    std::vector<std::string> expected_parts;
    // The defaults let a row for the usual 40960-byte image stop after expected_parts. Missing and
    // Folder cases ignore both members.
    ModelNumber model = ModelNumber::VelkarDroneP5;
    std::size_t size = 40960;
};

void PrintTo(const InspectCase& c, std::ostream* out) { *out << c.what; }

// Large images get a short sample header and are then stretched, sparse, to their size.
std::string make(const TempFolder& folder, const InspectCase& c) {
    switch (c.made) {
        case Made::Missing:
            return (folder.path() / "nothing.bin").string();
        case Made::Folder:
            return folder.path().string();
        case Made::Image:
            break;
    }
    // At most 65536 bytes are built in memory. The 1048575-byte case therefore asks for a header
    // length of 65536, and its expected text shows that the reported size comes from the file.
    constexpr std::size_t written_at_most = 64 * 1024;
    const std::string path = folder.write(
        "image.bin", mkimage::sample_image(sample(c.model, std::min(c.size, written_at_most))));
    // resize_file extends with zero bytes, so the header at the front stays as written.
    if (c.size > written_at_most) std::filesystem::resize_file(path, c.size);
    return path;
}

class Inspecting : public testing::TestWithParam<InspectCase> {};

TEST_P(Inspecting, DescribesImagesAndGivesOneLineReasons) {
    const TempFolder folder;
    const auto result = fwinfo::inspect(make(folder, GetParam()));
    // This has to be an ASSERT: std::get below throws when the variant holds the other
    // alternative.
    ASSERT_EQ(std::holds_alternative<fwinfo::Refused>(result), GetParam().refused);
    const std::string text = GetParam().refused ? std::get<fwinfo::Refused>(result).reason
                                                : std::get<fwinfo::Described>(result).text;
    if (GetParam().refused) {
        EXPECT_EQ(text.find('\n'), std::string::npos);
    }
    for (const std::string& part : GetParam().expected_parts) {
        EXPECT_NE(text.find(part), std::string::npos) << part << " not in: " << text;
    }
}

// Block counts round up: 40960 / 16 = 2560, 17 bytes make 2 blocks and 1048575 make 65536. Both
// size limits are tried from either side: 16 is refused and 17 accepted, 1048576 is refused and
// 1048575 accepted.
INSTANTIATE_TEST_SUITE_P(
    Files, Inspecting,
    testing::Values(
        InspectCase{
            "image",
            Made::Image,
            false,
            {"EncryptedBinaryHeader { model_number: VelkarDroneP5, version: Version { "
             "build: 28, minor: 3, major: 21 }, length: 40960, year: 2021, month: 1, "
             "day: 1 }",
             "size: 40960 bytes, 2560 blocks of 16 bytes", "for: VelkarDroneP5 (0x00041005)"}},
        InspectCase{"smallest image, last block short",
                    Made::Image,
                    false,
                    {"size: 17 bytes, 2 blocks", "for: PavixDroneP0"},
                    ModelNumber::PavixDroneP0,
                    17},
        InspectCase{"unknown model",
                    Made::Image,
                    false,
                    {"model_number: None", "for: no known model (0x00000005)"},
                    ModelNumber{5},
                    64},
        InspectCase{"missing", Made::Missing, true, {"missing"}},
        InspectCase{"folder", Made::Folder, true, {"folder"}},
        InspectCase{"header only",
                    Made::Image,
                    true,
                    {"too small: 16 bytes"},
                    ModelNumber::VelkarDroneP5,
                    16},
        InspectCase{"one block index too many",
                    Made::Image,
                    true,
                    {"too large: 1048576 bytes", "16-bit block indexes"},
                    ModelNumber::VelkarDroneP5,
                    1'048'576},
        InspectCase{"largest addressable image",
                    Made::Image,
                    false,
                    {"size: 1048575 bytes, 65536 blocks"},
                    ModelNumber::VelkarDroneP5,
                    1'048'575}),
    [](const testing::TestParamInfo<InspectCase>& info) {
        // The descriptions contain spaces and a comma, which GoogleTest names may not, so they
        // pass through test_name.
        return talvex::testing_support::test_name(info.param.what);
    });

struct RunResult {
    int status;
    std::string output;
};

RunResult run(const std::string& command) {
    // The redirection joins stderr to stdout, so messages from either stream end up in output.
    std::FILE* raw = ::popen((command + " 2>&1").c_str(), "r");
    std::string output;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, raw)) > 0) output.append(buffer, got);
    // pclose waits for the command and comes after the read loop, since closing the pipe earlier
    // would lose output. It returns a wait status, not an exit code; anything but a normal exit
    // becomes -1.
    const int status = ::pclose(raw);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(FwinfoProgram, ExitStatusTellsWhetherAnyFileWasRefused) {
    const TempFolder folder;
    const std::string image = (folder.path() / "p5.bin").string();
    ASSERT_EQ(
        run(std::string(VELKAR_MKIMAGE) +
            " --model VelkarDroneP5 --version 21.3.28 --size 40960 --date 2021-05-12 " + image)
            .status,
        0);

    const RunResult good = run(std::string(VELKAR_FWINFO) + " " + image);
    EXPECT_EQ(good.status, 0) << good.output;
    EXPECT_EQ(good.output,
              image +
                  ":\n  EncryptedBinaryHeader { model_number: VelkarDroneP5, version: Version { "
                  "build: 28, minor: 3, major: 21 }, length: 40960, year: 2021, month: 5, "
                  "day: 12 }\n  size: 40960 bytes, 2560 blocks of 16 bytes\n"
                  "  for: VelkarDroneP5 (0x00041005)\n");

    // The missing file comes first to show that a refusal does not stop the run: the image after
    // it is still described, and the status is 1.
    const std::string missing = (folder.path() / "gone.bin").string();
    const RunResult mixed = run(std::string(VELKAR_FWINFO) + " " + missing + " " + image);
    EXPECT_EQ(mixed.status, 1);
    // rfind with position 0 can match only at the start, so this is a starts-with check that
    // leaves the rest of the description open.
    EXPECT_EQ(mixed.output.rfind(missing + ": refused: missing: no such file\n" + image + ":\n", 0),
              0u)
        << mixed.output;
}

}  // namespace
