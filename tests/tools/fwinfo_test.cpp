/*
 * Checks a tool that describes firmware image files, both by calling its functions and by running
 * the built program. Helpers make real files in a temporary folder: sound images, links, pipes,
 * sockets, files still being written. The tests pass a path to fwinfo::inspect and compare the
 * outcome with what the updater's catalogue reads from the same folder, so that the two agree on
 * what counts as an image. Further tests run the programs through a shell and compare output and
 * exit status, and the folder report is also checked directly on lists built in memory.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "case_name.hpp"
#include "catalogue/catalogue_read.hpp"
#include "folder_choice.hpp"
#include "inspect.hpp"
#include "sample_image.hpp"
#include "slow_copy.hpp"
#include "talvex/unique_fd.hpp"
#include "temp_folder.hpp"

namespace {

using talvex::system::ModelNumber;
using talvex::testing_support::TempFolder;
using test_support::SlowCopy;

// The header's length and the size of the generated image come from the same argument, so a sample
// is consistent with itself. The version word unpacks as 0x15 = 21, 0x03 = 3 and 0x001C = 28,
// which is the 21.3.28 the image row expects.
mkimage::Options sample(ModelNumber model, std::size_t size) {
    mkimage::Options options;
    options.header.model_number = model;
    options.header.version = talvex::system::Version::from_u32(0x1503001C);
    options.header.length = static_cast<std::uint32_t>(size);
    options.size = size;
    return options;
}

enum class Made { Image, Missing, Folder };

// One row of the inspection table. Model and size come last and have defaults, so the rows for a
// missing file and a folder, which use neither, can leave them out.
struct InspectCase {
    const char* what;
    Made made;
    bool refused;
    // Pieces that must each occur somewhere in the text, in no particular order; the rest of the
    // text is not checked.
    std::vector<std::string> expected_parts;
    ModelNumber model = ModelNumber::VelkarDroneP5;
    std::size_t size = 40960;
};

// GoogleTest finds this overload through the type's namespace and prints the row's description in
// messages; without it a row would show up as raw bytes.
void PrintTo(const InspectCase& c, std::ostream* out) { *out << c.what; }

// Large images get a short sample header and are then stretched, sparse, to their size.
std::string make(const TempFolder& folder, const InspectCase& c) {
    // Only Image goes on past the switch. Missing returns a path that is never created, and Folder
    // returns the temporary folder itself.
    switch (c.made) {
        case Made::Missing:
            return (folder.path() / "nothing.bin").string();
        case Made::Folder:
            return folder.path().string();
        case Made::Image:
            break;
    }
    // Bounds what is generated and written out. A 1048575-byte case is built as 65536 bytes and
    // then stretched, so its header's length field says 65536 and not the file's size; rows above
    // this limit can therefore only check the size line.
    constexpr std::size_t written_at_most = 64 * 1024;
    const std::string path = folder.write(
        "image.bin", mkimage::sample_image(sample(c.model, std::min(c.size, written_at_most))));
    // resize_file fills the added range with zero bytes. Cases of at most 64 KiB were already
    // written at full size and are left as they are.
    if (c.size > written_at_most) std::filesystem::resize_file(path, c.size);
    return path;
}

class Inspecting : public testing::TestWithParam<InspectCase> {};

// The refused flag selects which alternative is read, and the expected parts are then looked for
// in that text, be it a refusal or a description.
TEST_P(Inspecting, DescribesImagesAndGivesOneLineReasons) {
    const TempFolder folder;
    const auto result = fwinfo::inspect(make(folder, GetParam()));
    // This must be a fatal check: with the other alternative held, the std::get below would throw
    // instead of giving a readable failure.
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

// The rows pin both ends of the accepted sizes: 16 bytes is refused and 17 accepted, 1048575
// accepted and 1048576 refused. A short last block counts as a block, so 17 bytes make 2 and
// 1048575 bytes make 65536. A model number without a name is still described, not refused.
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
        // GoogleTest allows only letters, digits and underscores in a parameter's name, while
        // these descriptions hold spaces and commas.
        return talvex::testing_support::test_name(info.param.what);
    });

namespace fs = std::filesystem;

// The images of the updater's own catalogue of `folder`, as both programs read it. The engine
// never waits for a file to settle: `settled` moves its clock on so that every file that does not
// change during the read counts as settled.
enum class Clock { Now, Settled };
// Starts from the real environment and replaces just the firmware folder and, for Settled, the
// wall clock, so the read itself is the updater's own code.
std::vector<talvex::file::EncryptedBinary> catalogue_of(const fs::path& folder,
                                                        Clock clock = Clock::Settled) {
    auto environment = updater::Environment::real();
    environment.firmware_folder = folder.string();
    if (clock == Clock::Settled) {
        // One second ahead is enough for a file written just before the call, because a file
        // counts as settled after a second without change.
        environment.wall = [] { return talvex::clock::wall_now() + std::chrono::seconds(1); };
    }
    std::vector<talvex::file::EncryptedBinary> images;
    const auto read = updater::read_catalogue(environment);
    // Copies each image out, so that the returned list does not depend on the catalogue, which is
    // local to this function.
    for (const auto& taken : read.catalogue->images) images.push_back(taken->image);
    return images;
}

// Folder entries that are no image, each made for real in `folder`; `make` gives its path.
struct OddEntry {
    const char* name;
    // A plain function pointer, so a row can name one of the functions below or use a lambda,
    // provided the lambda captures nothing.
    fs::path (*make)(const fs::path& folder);
    // The start of the expected reason; the test requires it at position 0 and ignores what
    // follows.
    const char* reason;
};

void PrintTo(const OddEntry& entry, std::ostream* out) { *out << entry.name; }

// The target is stored as given and need not exist. A relative one is resolved from the folder
// holding the link, so "gone.bin" means a file beside "odd" that nobody made.
fs::path link_to(const fs::path& folder, const char* target) {
    fs::create_symlink(target, folder / "odd");
    return folder / "odd";
}

// Opening a FIFO for reading normally blocks until a writer appears, so a reader that opens this
// entry before checking its type would hang the test.
fs::path fifo(const fs::path& folder) {
    ::mkfifo((folder / "odd").c_str(), 0644);
    return folder / "odd";
}

fs::path sparse_3_gb(const fs::path& folder) {
    // The temporary stream creates an empty file and closes it at once; resize_file needs an
    // existing file to stretch.
    std::ofstream{folder / "odd"};
    // The ULL suffix matters: 3 << 30 is 3221225472, too large for a 32-bit int. The same number
    // appears in the expected reason.
    fs::resize_file(folder / "odd", 3ULL << 30);  // takes no disk
    return folder / "odd";
}

// Each link names the other, so resolving either one fails. This leaves two odd entries in the
// folder, and the catalogue has to pass over both.
fs::path link_loop(const fs::path& folder) {
    fs::create_symlink("loop-back", folder / "odd");
    fs::create_symlink("odd", folder / "loop-back");
    return folder / "odd";
}

// A good image under a name that is no UTF-8 text.
fs::path name_not_utf8(const fs::path& folder) {
    // The byte 0xff occurs in no valid UTF-8 sequence, so the name is invalid whatever stands
    // around it.
    const fs::path path = folder / "image-\xff.bin";
    std::ofstream(path, std::ios::binary) << std::string(64, 'x');
    return path;
}

// bind creates the socket's entry in the file system, and that entry stays after the descriptor is
// closed on return. The path must fit in sun_path with its terminating zero, or the entry would
// get a shortened name.
fs::path socket_file(const fs::path& folder) {
    const talvex::UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (folder / "odd").string();
    // Copying one byte less than the array holds keeps the last zero of the cleared structure as
    // terminator.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    return path;
}

const char* const never_opened = ", not an image file; the updater skips it without opening it";

class OddEntries : public testing::TestWithParam<OddEntry> {};

// Beside a good image, the odd entry is refused by velkar_fwinfo with its reason, and the
// catalogue holds the good image alone: no hang, no endless read.
TEST_P(OddEntries, AreRefusedByFwinfoAndLeftOutOfTheCatalogue) {
    const TempFolder folder;
    const auto good = mkimage::sample_image(sample(ModelNumber::VelkarDroneP5, 4096));
    folder.write("good.bin", good);
    // The entry is made after the good image and in the same folder, so the catalogue read below
    // meets both.
    const fs::path odd = GetParam().make(folder.path());

    const auto result = fwinfo::inspect(odd.string());
    ASSERT_TRUE(std::holds_alternative<fwinfo::Refused>(result));
    // find returning 0 means the reason begins with the expected text, not merely contains it.
    EXPECT_EQ(std::get<fwinfo::Refused>(result).reason.find(GetParam().reason), 0u)
        << std::get<fwinfo::Refused>(result).reason;

    const auto catalogue = catalogue_of(folder.path());
    // Fatal, because the next check reads the first element.
    ASSERT_EQ(catalogue.size(), 1u);
    EXPECT_EQ(catalogue[0].data, good);
}

// A link is judged by what it leads to, hence the character device reasons for links to /dev/zero
// and /dev/urandom, whose contents never end. A loop and a link to nothing lead to no file and
// have reasons of their own.
INSTANTIATE_TEST_SUITE_P(
    Folder, OddEntries,
    testing::Values(
        OddEntry{"fifo", fifo, "a FIFO (named pipe), not an image file; the updater skips it"},
        OddEntry{"link_to_dev_zero", [](const fs::path& f) { return link_to(f, "/dev/zero"); },
                 "a character device, not an image file; the updater skips it"},
        OddEntry{"link_to_dev_urandom",
                 [](const fs::path& f) { return link_to(f, "/dev/urandom"); },
                 "a character device, not an image file; the updater skips it"},
        OddEntry{"sparse_3_GB", sparse_3_gb, "too large: 3221225472 bytes"},
        OddEntry{"link_loop", link_loop,
                 "a link loop: following the links never reaches a file; the updater skips it"},
        OddEntry{"link_to_nothing", [](const fs::path& f) { return link_to(f, "gone.bin"); },
                 "missing: a link to a file that is not there"},
        OddEntry{"name_not_utf8", name_not_utf8,
                 "a name that is not UTF-8 text; the updater skips it"},
        OddEntry{"socket", socket_file, "a socket, not an image file; the updater skips it"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that grows while it is looked at is never taken part-written: refused while it is
// written, taken whole once it has stayed unchanged for a second.
TEST(ImageBeingCopiedIn, IsTakenOnlyWholeByFwinfoAndTheCatalogue) {
    const TempFolder folder;
    const auto image = mkimage::sample_image(sample(ModelNumber::VelkarDroneP5, 40960));
    const fs::path path = folder.path() / "p5.bin";
    {
        // The copy object lives only in this block, so the checks after the block run when it has
        // been destroyed.
        SlowCopy copy(path, image);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto during = fwinfo::inspect(path.string());
        ASSERT_TRUE(std::holds_alternative<fwinfo::Refused>(during));
        EXPECT_EQ(std::get<fwinfo::Refused>(during).reason.rfind("not settled yet", 0), 0u);
        // Uses the unshifted clock on purpose: with the clock moved on, a file caught between two
        // writes could pass as settled.
        EXPECT_TRUE(catalogue_of(folder.path(), Clock::Now).empty());
    }
    const auto after = fwinfo::inspect(path.string());
    ASSERT_TRUE(std::holds_alternative<fwinfo::Described>(after));
    EXPECT_NE(std::get<fwinfo::Described>(after).text.find("size: 40960 bytes"), std::string::npos);
    const auto catalogue = catalogue_of(folder.path());
    ASSERT_EQ(catalogue.size(), 1u);
    // Compares the whole contents, so a part-written image could not pass even if its header were
    // complete.
    EXPECT_EQ(catalogue[0].data, image);
}

struct RunResult {
    // The command's exit status, or -1 when the shell did not exit normally.
    int status;
    std::string output;
};

// Runs the command through the shell and collects standard output and standard error in one
// string. Callers must quote whatever the shell would interpret.
RunResult run(const std::string& command) {
    std::FILE* raw = ::popen((command + " 2>&1").c_str(), "r");
    std::string output;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, raw)) > 0) output.append(buffer, got);
    // pclose waits for the shell and returns its wait status, so it comes after the output has
    // been read to its end. The exit status has to be unpacked from that value with the macros
    // below.
    const int status = ::pclose(raw);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(FwinfoProgram, ExitStatusTellsWhetherAnyFileWasRefused) {
    const TempFolder folder;
    const std::string image = (folder.path() / "p5.bin").string();
    // Builds the input with the real image maker, so the test also covers that its options reach
    // the header: the date 2021-05-12 comes back as year 2021, month 5, day 12.
    ASSERT_EQ(run(std::string(VELKAR_MKIMAGE) +
                  " --model VelkarDroneP5 --image-version 21.3.28 --size 40960 --date 2021-05-12 " +
                  image)
                  .status,
              0);

    const RunResult good = run(std::string(VELKAR_FWINFO) + " " + image);
    EXPECT_EQ(good.status, 0) << good.output;
    EXPECT_EQ(good.output,
              '"' + image +
                  "\":\n  EncryptedBinaryHeader { model_number: VelkarDroneP5, version: Version { "
                  "build: 28, minor: 3, major: 21 }, length: 40960, year: 2021, month: 5, "
                  "day: 12 }\n  size: 40960 bytes, 2560 blocks of 16 bytes\n"
                  "  for: VelkarDroneP5 (0x00041005)\n");

    const std::string missing = (folder.path() / "gone.bin").string();
    // The missing file is named first to show that a refusal does not stop the run: the image
    // after it is still described, and the status is 1 all the same.
    const RunResult mixed = run(std::string(VELKAR_FWINFO) + " " + missing + " " + image);
    EXPECT_EQ(mixed.status, 1);
    // rfind with position 0 can match only at the start, which makes this a prefix check up to the
    // second file's heading.
    EXPECT_EQ(mixed.output.rfind(
                  '"' + missing + "\": refused: missing: no such file\n\"" + image + "\":\n", 0),
              0u)
        << mixed.output;
}

// ASSERT_EQ returns from the function it stands in, so this helper must return void. A failure
// ends only the helper: the calling test is marked failed but runs on.
void make_image(const fs::path& path, const std::string& version) {
    ASSERT_EQ(run(std::string(VELKAR_MKIMAGE) + " --model VelkarDroneP5 --image-version " +
                  version + " --size 4096 " + path.string())
                  .status,
              0);
}

// Expected by both folder tests below, which each put a 21.3.27 old.bin and a 21.3.28 new.bin in
// the folder.
const std::string two_p5_report =
    "VelkarDroneP5 (0x00041005)\n"
    "  sends \"new.bin\", version 21.3.28\n"
    "  passes over \"old.bin\", version 21.3.27: a lower version than \"new.bin\"\n";

TEST(FwinfoProgram, ReportsOnTheFolderItIsGiven) {
    const TempFolder folder;
    make_image(folder.path() / "old.bin", "21.3.27");
    make_image(folder.path() / "new.bin", "21.3.28");
    const RunResult report =
        run(std::string(VELKAR_FWINFO) + " --folder=" + folder.path().string());
    // Passing over an older image is no failure: the status stays 0, unlike in the next test,
    // where a file is left out.
    EXPECT_EQ(report.status, 0) << report.output;
    EXPECT_EQ(report.output, two_p5_report);
}

// Installed, velkar_fwinfo sits in bin beside a link to the updater, whose firmware folder is
// beside its real path: with no argument it reports on that folder.
TEST(FwinfoProgram, ReportsOnTheInstalledUpdatersFolderByDefault) {
    const TempFolder root;
    fs::create_directories(root.path() / "bin");
    fs::create_directories(root.path() / "lib/velkar-updater/firmware");
    std::ofstream(root.path() / "lib/velkar-updater/velkar_updater_cli") << "stand-in";
    // The relative target is resolved from bin, where the link stands, and so leads to
    // lib/velkar-updater under the same root.
    fs::create_symlink("../lib/velkar-updater/velkar_updater_cli",
                       root.path() / "bin/velkar_updater_cli");
    // Copied and not linked, so that the program's own real path also lies in this root's bin.
    fs::copy_file(VELKAR_FWINFO, root.path() / "bin/velkar_fwinfo");
    make_image(root.path() / "lib/velkar-updater/firmware/old.bin", "21.3.27");
    make_image(root.path() / "lib/velkar-updater/firmware/new.bin", "21.3.28");
    // Five bytes are less than the 17 an image needs at least; this entry causes the "Left out"
    // part and the exit status 1.
    std::ofstream(root.path() / "lib/velkar-updater/firmware/notes.txt") << "notes";

    const RunResult report = run((root.path() / "bin/velkar_fwinfo").string());
    EXPECT_EQ(report.status, 1) << report.output;
    EXPECT_EQ(report.output, two_p5_report +
                                 "Left out\n"
                                 "  \"notes.txt\": too small: 5 bytes; an image is a 16-byte "
                                 "header and at least one byte more\n");
}

// The folder report: which image of each model is sent and why the others are not, whatever
// order the folder lists them in.
fwinfo::FolderFile image_file(std::string name, ModelNumber model, std::uint8_t major,
                              std::uint8_t minor, std::uint16_t build) {
    talvex::file::EncryptedBinaryHeader header;
    header.model_number = model;
    // The arguments come in reading order, as in 21, 3, 28, but designated initialisers must
    // follow the order in which the members are declared, which is the reverse.
    header.version = {.build = build, .minor = minor, .major = major};
    // A listed file carries either a header or a refusal: here the refusal stays empty, and
    // refused_file leaves the header unset instead.
    return {std::move(name), header, {}};
}

fwinfo::FolderFile refused_file(std::string name, std::string refusal) {
    return {std::move(name), std::nullopt, std::move(refusal)};
}

struct ChoiceCase {
    const char* name;
    std::vector<fwinfo::FolderFile> files;
    std::string report;
};

void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }

class FolderChoice : public testing::TestWithParam<ChoiceCase> {};

// Sorting by name gives the first permutation, from which next_permutation steps through all the
// others until found is false: 6 orders for three files, 24 for four. Names within a row must
// differ, as files with equal names would count as one arrangement.
TEST_P(FolderChoice, NamesTheSameImageInEveryListingOrder) {
    auto files = GetParam().files;
    std::ranges::sort(files, {}, &fwinfo::FolderFile::name);
    // Checking before stepping lets a row with a single file be tested once.
    do {
        EXPECT_EQ(fwinfo::folder_choice(files), GetParam().report);
    } while (std::ranges::next_permutation(files, {}, &fwinfo::FolderFile::name).found);
}

constexpr auto P5 = ModelNumber::VelkarDroneP5;

// Versions are compared part by part as numbers: 21.10.0 beats 21.9.500 because 10 is above 9. On
// equal versions the name that sorts first wins. Models follow their numbers, 0x00041005 before
// 0x00041006, except that images with no known model come last although their number is 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, FolderChoice,
    testing::Values(
        ChoiceCase{"higher_version_wins",
                   {image_file("p5-b.bin", P5, 21, 3, 28), image_file("p5-a.bin", P5, 21, 3, 27)},
                   "VelkarDroneP5 (0x00041005)\n"
                   "  sends \"p5-b.bin\", version 21.3.28\n"
                   "  passes over \"p5-a.bin\", version 21.3.27: a lower version than "
                   "\"p5-b.bin\"\n"},
        ChoiceCase{"same_version_first_name_wins",
                   {image_file("p5-b.bin", P5, 21, 3, 28), image_file("p5-a.bin", P5, 21, 3, 28)},
                   "VelkarDroneP5 (0x00041005)\n"
                   "  sends \"p5-a.bin\", version 21.3.28\n"
                   "  passes over \"p5-b.bin\", version 21.3.28: the same version as "
                   "\"p5-a.bin\", whose name sorts first\n"},
        ChoiceCase{"versions_compare_as_numbers",
                   {image_file("a.bin", P5, 21, 9, 500), image_file("b.bin", P5, 21, 10, 0),
                    image_file("c.bin", P5, 3, 99, 9)},
                   "VelkarDroneP5 (0x00041005)\n"
                   "  sends \"b.bin\", version 21.10.0\n"
                   "  passes over \"a.bin\", version 21.9.500: a lower version than \"b.bin\"\n"
                   "  passes over \"c.bin\", version 3.99.9: a lower version than \"b.bin\"\n"},
        ChoiceCase{
            "models_in_number_order_then_what_is_left_out",
            {refused_file("notes.txt", "too small: 5 bytes"),
             image_file("p6.bin", ModelNumber::VelkarDroneP6, 1, 0, 0),
             image_file("any.bin", ModelNumber::None, 9, 9, 9), image_file("p5.bin", P5, 2, 0, 0)},
            "VelkarDroneP5 (0x00041005)\n"
            "  sends \"p5.bin\", version 2.0.0\n"
            "VelkarDroneP6 (0x00041006)\n"
            "  sends \"p6.bin\", version 1.0.0\n"
            "no known model (0x00000000)\n"
            "  sends \"any.bin\", version 9.9.9\n"
            "Left out\n"
            "  \"notes.txt\": too small: 5 bytes\n"},
        ChoiceCase{"control_characters_in_names_are_shown_escaped",
                   {image_file("p5\n\x1b[2J.bin", P5, 1, 0, 0)},
                   "VelkarDroneP5 (0x00041005)\n"
                   "  sends \"p5\\n\\u{1b}[2J.bin\", version 1.0.0\n"},
        ChoiceCase{"nothing_to_send",
                   {refused_file("sub", "a folder, not an image file")},
                   "No image the updater can send\n"
                   "Left out\n"
                   "  \"sub\": a folder, not an image file\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A name that would retitle the terminal and clear it reaches the terminal escaped.
TEST(FwinfoProgram, ControlCharactersInFileNamesAreShownEscaped) {
    const TempFolder folder;
    const std::string name = "\x1b]0;owned\x07\x1b[2J.bin";
    // Five bytes, too few for an image, so the name is printed as part of a refusal.
    std::ofstream(folder.path() / name) << "short";
    // The single quotes keep the shell from acting on the semicolon and brackets in the name.
    const RunResult shown =
        run(std::string(VELKAR_FWINFO) + " '" + (folder.path() / name).string() + "'");
    EXPECT_EQ(shown.status, 1);
    EXPECT_EQ(shown.output.find('\x1b'), std::string::npos) << shown.output;
    EXPECT_EQ(shown.output.find('\x07'), std::string::npos) << shown.output;
    // Searched for anywhere in the output, since the folder's path stands before the name.
    EXPECT_NE(shown.output.find("\\u{1b}]0;owned\\u{7}\\u{1b}[2J.bin\": refused: too small"),
              std::string::npos)
        << shown.output;
}

}  // namespace
