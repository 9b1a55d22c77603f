/*
 * Checks how the firmware folder becomes a catalogue: which files are taken, in what order, and
 * how later reads reuse images already held. Tests build a temporary installation, write images
 * into its firmware folder, and call read_catalogue with an environment whose executable path and
 * wall clock are replaced. The result is compared with what the disk holds, read back
 * independently. Tests that read twice pass one KnownFiles to both reads, since that carries what
 * was learned from the first into the second. The last test runs a separate probe program instead,
 * because only a real process can show how its own path is found.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "catalogue/catalogue_read.hpp"
#include "engine_harness.hpp"
#include "opened_files.hpp"
#include "talvex/sha256.hpp"
#include "talvex/text_escape.hpp"

namespace {

namespace fs = std::filesystem;
using talvex::system::ModelNumber;
using updater_test::Install;
using updater_test::OpenedFiles;

// One thing to put in the firmware folder, and whether the catalogue should take it. The size and
// model also select what add_entry makes: size 0 a subfolder, ModelNumber::None a plain text file,
// anything else an image.
struct Entry {
    const char* name;
    std::size_t size;  // 0: a subfolder holding a good image
    bool accepted;
    ModelNumber model = ModelNumber::VelkarDroneP5;
};

// The name becomes the test's suffix through the generator at the end of the instantiation, so it
// must be unique there and hold only characters gtest allows in a test name.
struct CatalogueCase {
    const char* name;
    std::vector<Entry> entries;
};

// The size is tested before the model, so an entry of size 0 becomes a subfolder whatever its
// model.
void add_entry(const Install& install, const Entry& entry) {
    if (entry.size == 0) {
        fs::create_directory(install.firmware() / entry.name);
        // The image is made in a second installation and copied across, so the folder under test
        // never holds it at its top level, where it would be taken.
        Install inner;
        inner.add_image("inside.bin", entry.model, {}, 64);
        fs::copy_file(inner.firmware() / "inside.bin",
                      install.firmware() / entry.name / "inside.bin");
    } else if (entry.model == ModelNumber::None) {
        // resize cuts the text as well as padding it: the 40-byte README.txt loses the end of this
        // 50-character line, newline included, while a longer size is filled up with dots.
        std::string text = "READ ME: these are the images for the field kits.\n";
        text.resize(entry.size, '.');
        std::ofstream(install.firmware() / entry.name) << text;
    } else {
        install.add_image(entry.name, entry.model, {.build = 3, .minor = 1, .major = 21},
                          entry.size);
    }
}

// The order of directory_iterator is unspecified, so the expected order is taken from the folder
// itself rather than from the order of writing or of the alphabet. This relies on an unchanged
// folder being listed the same way twice.
std::vector<std::string> listing_order(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    return names;
}

// Starts from the real environment and replaces just the two members the tests must control. The
// path is captured as a string of its own, so the closure does not refer back to the install.
updater::Environment environment(const Install& install) {
    auto environment = updater::Environment::real();
    environment.executable_path = [path = install.executable().string()] {
        return std::optional<std::string>(path);
    };
    // Every file written so far has settled.
    environment.wall = [] { return talvex::clock::wall_now() + std::chrono::seconds(1); };
    return environment;
}

class Catalogue : public testing::TestWithParam<CatalogueCase> {};

// Expectations come from the disk: each accepted file is read again here and compared by header,
// bytes and hash with what the catalogue took.
TEST_P(Catalogue, TakesTheImageToSendOfEachModelInListingOrder) {
    Install install;
    std::set<std::string> accepted;
    for (const auto& entry : GetParam().entries) {
        add_entry(install, entry);
        if (entry.accepted) accepted.insert(entry.name);
    }
    std::vector<std::string> expected_paths;
    for (const auto& name : listing_order(install.firmware())) {
        // The set only answers whether a name is accepted; the order of expected_paths comes from
        // the listing, not from the set's sorting.
        if (accepted.contains(name)) expected_paths.push_back((install.firmware() / name).string());
    }

    const auto read = updater::read_catalogue(environment(install));
    EXPECT_EQ(read.listing.executable, install.executable().string());
    EXPECT_EQ(read.listing.folder, install.firmware().string());
    EXPECT_TRUE(read.listing.folder_exists);
    // With the clock a second ahead no file is still settling, so there is no moment to come back
    // for.
    EXPECT_FALSE(read.look_again_at);
    // Both sizes are asserted, not just expected, because the loop below indexes both lists with
    // the same i.
    ASSERT_EQ(read.listing.images.size(), expected_paths.size());
    ASSERT_EQ(read.catalogue->images.size(), expected_paths.size());
    for (std::size_t i = 0; i < expected_paths.size(); ++i) {
        talvex::file::EncryptedBinary image;
        ASSERT_TRUE(image.read(expected_paths[i]));
        EXPECT_EQ(read.listing.images[i].file, expected_paths[i]);
        EXPECT_EQ(read.listing.images[i].header, image.header);
        const auto& taken = read.catalogue->images[i];
        EXPECT_EQ(taken->image.data, image.data) << expected_paths[i];
        EXPECT_EQ(taken->sha256, talvex::sha256_hex(image.data));
        // Compares addresses: the lookup by model must give the very object in the list, not an
        // equal copy.
        EXPECT_EQ(read.catalogue->for_model(image.header.model_number), taken.get());
    }
}

// In the first case c.bin has another model than b.bin, so both can enter. In the last, 1'048'576
// is 65,536 times 16, and largest.bin is one byte below it.
INSTANTIATE_TEST_SUITE_P(
    Rules, Catalogue,
    testing::Values(
        CatalogueCase{"SixteenBytesIsNoImageSeventeenIs",
                      {{"a.bin", 16, false},
                       {"b.bin", 17, true},
                       {"c.bin", 40'960, true, ModelNumber::VelkarDroneP6}}},
        CatalogueCase{"SubfoldersAreNotLookedInto", {{"nested", 0, false}, {"p5.bin", 96, true}}},
        CatalogueCase{"UnknownModelIsStillAnImage",
                      {{"README.txt", 40, true, ModelNumber::None}, {"p5.bin", 96, true}}},
        // Only the image that would be sent is kept: the same version, the first name.
        CatalogueCase{"OfTwoImagesOfOneModelOnlyTheChosenEnters",
                      {{"old.bin", 96, false}, {"new.bin", 128, true}, {"tiny.bin", 3, false}}},
        CatalogueCase{"EachModelKeepsItsOwnImage",
                      {{"p5.bin", 96, true},
                       {"p6.bin", 96, true, ModelNumber::VelkarDroneP6},
                       {"p5x.bin", 128, false}}},
        // Block indexes are 16 bits: an image of 65,536 blocks or more could not be sent whole.
        CatalogueCase{"ImagesPastTheBlockIndexRangeAreLeftOut",
                      {{"largest.bin", 1'048'575, true},
                       {"too-large.bin", 1'048'576, false, ModelNumber::VelkarDroneP6},
                       {"p6.bin", 96, true, ModelNumber::VelkarDroneP6}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The path is still reported when the folder is gone, so a user can be told where images were
// expected. The catalogue is an empty object, not a null pointer.
TEST(Catalogue, MissingFolderGivesAnEmptyCatalogue) {
    Install install;
    fs::remove_all(install.firmware());
    const auto read = updater::read_catalogue(environment(install));
    EXPECT_TRUE(read.catalogue->images.empty());
    EXPECT_TRUE(read.listing.images.empty());
    EXPECT_FALSE(read.listing.folder_exists);
    EXPECT_EQ(read.listing.folder, install.firmware().string());
}

// --firmware DIR: the folder named replaces the one beside the program, which is not looked at.
TEST(Catalogue, ChosenFolderReplacesTheOneBesideTheProgram) {
    Install install;
    install.add_image("beside.bin", ModelNumber::VelkarDroneP5,
                      {.build = 1, .minor = 1, .major = 21}, 96);
    const fs::path chosen = install.root() / "chosen";
    fs::create_directory(chosen);
    // add_image writes into the install's own firmware folder, so the file is made there and then
    // moved to the chosen one.
    const auto image = install.add_image("chosen.bin", ModelNumber::VelkarDroneP6,
                                         {.build = 2, .minor = 1, .major = 21}, 128);
    fs::rename(install.firmware() / "chosen.bin", chosen / "chosen.bin");

    auto environment_with_folder = environment(install);
    environment_with_folder.firmware_folder = chosen.string();
    const auto read = updater::read_catalogue(environment_with_folder);
    // beside.bin is of another model and would not compete with chosen.bin, so a count of one
    // shows that its folder was left out.
    ASSERT_EQ(read.catalogue->images.size(), 1u);
    EXPECT_EQ(read.catalogue->images[0]->image.data, image);
    EXPECT_EQ(read.listing.folder, chosen.string());
}

// An image changed less than a second ago may still be being written: it is not taken yet, and
// the engine is told when it could have settled, so that it never waits on the folder.
TEST(Catalogue, AnImageNotSettledYetIsLeftForLater) {
    Install install;
    auto unsettled = environment(install);
    const auto now = talvex::clock::wall_now();
    // The clock is frozen at a moment taken before the file is written, so the file's age stays
    // below a second however slowly the test runs.
    unsettled.wall = [now] { return now; };
    install.add_image("new.bin", ModelNumber::VelkarDroneP5, {}, 96);
    const auto read = updater::read_catalogue(unsettled);
    EXPECT_TRUE(read.listing.images.empty());
    EXPECT_TRUE(read.catalogue->images.empty());
    ASSERT_TRUE(read.look_again_at);
    // The moment must lie ahead of the frozen clock, or the caller would come back at once for
    // nothing. It can be at most a second after the file's last write, which is already past when
    // the upper bound is computed.
    EXPECT_GT(*read.look_again_at, now);
    EXPECT_LE(*read.look_again_at, talvex::clock::wall_now() + std::chrono::seconds(1));
}

// Between two reads of the folder the drone's image goes through one change and the controller's
// none: only a file that changed is opened again, and an image whose bytes are the same is the
// same object, shared by both snapshots.
struct ChangeCase {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; image is the path of
    // p5.bin.
    void (*change)(const Install& install, const fs::path& image);
    bool opened_again;
    // Separate from opened_again: a file rewritten with the same bytes has to be opened to find
    // that out, yet its object is kept.
    bool same_object;
};

// Used for the first write and for the copy with the same bytes, which is identical only while
// both use the same version and size.
constexpr talvex::system::Version first_version{.build = 3, .minor = 1, .major = 21};

// File times come from a clock that may tick only every few milliseconds: a change made within
// the same tick as the last read could look like no change. Waits for the next tick.
void let_file_times_move_on(const Install& install) {
    // Kept outside the firmware folder, so the probe is never listed as an image.
    const auto probe = install.root() / "clock-probe";
    std::ofstream(probe) << "before";
    const auto before = fs::last_write_time(probe);
    do {
        std::ofstream(probe) << "after";
    } while (fs::last_write_time(probe) == before);
}

class ChangeBetweenReads : public testing::TestWithParam<ChangeCase> {};

// The recorder starts after the first read, so it reports only what happens from the change
// onwards.
TEST_P(ChangeBetweenReads, OnlyAChangedFileIsReadAgainAndAnImageOfTheSameBytesIsShared) {
    Install install;
    install.add_image("p5.bin", ModelNumber::VelkarDroneP5, first_version, 4096);
    install.add_image("controller.bin", ModelNumber::VelkarControllerP1, first_version, 2048);
    updater::KnownFiles known;
    const auto first = updater::read_catalogue(environment(install), known);
    OpenedFiles opened(install.firmware());

    let_file_times_move_on(install);
    GetParam().change(install, install.firmware() / "p5.bin");
    const auto second = updater::read_catalogue(environment(install), known);

    // Taken before the test itself opens p5.bin below, which would otherwise count as a read by
    // the catalogue.
    const auto names = opened.take();
    EXPECT_EQ(names.contains("p5.bin"), GetParam().opened_again);
    EXPECT_FALSE(names.contains("controller.bin"));
    const auto* drone_before = first.catalogue->for_model(ModelNumber::VelkarDroneP5);
    const auto* drone_after = second.catalogue->for_model(ModelNumber::VelkarDroneP5);
    ASSERT_NE(drone_after, nullptr);
    // The first snapshot is still alive here, so its image's address cannot have been reused and
    // equal pointers do mean the same object.
    EXPECT_EQ(drone_after == drone_before, GetParam().same_object);
    talvex::file::EncryptedBinary on_disk;
    ASSERT_TRUE(on_disk.read((install.firmware() / "p5.bin").string()));
    EXPECT_EQ(drone_after->image.data, on_disk.data);
    EXPECT_EQ(drone_after->sha256, talvex::sha256_hex(on_disk.data));
    EXPECT_EQ(second.catalogue->for_model(ModelNumber::VelkarControllerP1),
              first.catalogue->for_model(ModelNumber::VelkarControllerP1));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangeBetweenReads,
    testing::Values(ChangeCase{"Unchanged", [](const Install&, const fs::path&) {}, false, true},
                    ChangeCase{"RewrittenWithANewerImage",
                               [](const Install& install, const fs::path&) {
                                   install.add_image("p5.bin", ModelNumber::VelkarDroneP5,
                                                     {.build = 4, .minor = 1, .major = 21}, 4096);
                               },
                               true, false},
                    ChangeCase{"ReplacedByRenamingAnotherFileOverIt",
                               [](const Install& install, const fs::path& image) {
                                   install.add_image("p5.new", ModelNumber::VelkarDroneP5,
                                                     {.build = 4, .minor = 1, .major = 21}, 8192);
                                   // The rename puts another file under the old name without
                                   // writing to the old file, so the change has to be noticed from
                                   // the file now found there.
                                   fs::rename(install.firmware() / "p5.new", image);
                               },
                               true, false},
                    ChangeCase{"CopiedOverAgainWithTheSameBytes",
                               [](const Install& install, const fs::path&) {
                                   install.add_image("p5.bin", ModelNumber::VelkarDroneP5,
                                                     first_version, 4096);
                               },
                               true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing but the snapshots holds an image: once the last one holding it is gone, it is freed.
TEST(Catalogue, AnImageIsFreedWithTheLastSnapshotHoldingIt) {
    Install install;
    install.add_image("p5.bin", ModelNumber::VelkarDroneP5, first_version, 4096);
    updater::KnownFiles known;
    // Not const, because the test later drops this snapshot's catalogue to release the image.
    auto first = updater::read_catalogue(environment(install), known);
    // A weak pointer watches the image without keeping it alive, which a shared one would do.
    const std::weak_ptr<const updater::CatalogueImage> old_image = first.catalogue->images.at(0);
    EXPECT_FALSE(known.released_any());

    let_file_times_move_on(install);
    install.add_image("p5.bin", ModelNumber::VelkarDroneP5, {.build = 4, .minor = 1, .major = 21},
                      4096);
    const auto second = updater::read_catalogue(environment(install), known);
    EXPECT_FALSE(old_image.expired());  // a service started from the first snapshot still sends it
    EXPECT_FALSE(known.released_any());
    first.catalogue.reset();
    // KnownFiles is still in scope, so expiry here proves that it keeps no owning pointer to the
    // image.
    EXPECT_TRUE(old_image.expired());
    EXPECT_TRUE(known.released_any());
    EXPECT_FALSE(known.released_any());  // told once
    EXPECT_EQ(second.catalogue->images.at(0)->image.header.version.build, 4);
}

// The running program's own path: a symbolic link to it does not move its firmware folder.
TEST(Catalogue, ExecutableStartedThroughASymbolicLinkLooksBesideTheRealFile) {
    Install real_place;
    Install link_place;
    fs::copy_file(CATALOGUE_PROBE, real_place.executable());
    real_place.add_image("p5.bin", ModelNumber::VelkarDroneP5, {}, 96);
    link_place.add_image("decoy.bin", ModelNumber::VelkarDroneP6, {}, 96);
    // Each place has its own firmware folder, so a path taken from the link would show up as
    // link_place in the output.
    link_place.add_image("decoy2.bin", ModelNumber::VelkarDroneP6, {}, 96);
    const auto link = link_place.root() / "velkar_updater";
    fs::create_symlink(real_place.executable(), link);

    std::string output;
    FILE* probe = popen(link.c_str(), "r");
    ASSERT_NE(probe, nullptr);
    char chunk[512];
    while (fgets(chunk, sizeof chunk, probe) != nullptr) output += chunk;
    // The output is read to its end before pclose, which waits for the probe; zero means it exited
    // normally with status 0.
    ASSERT_EQ(pclose(probe), 0);

    // rfind with position 0 can match only at the start, so this asks whether the first line is
    // the real path, quoted by the same function the probe uses.
    EXPECT_EQ(output.rfind(talvex::text::quoted(real_place.executable().string()) + "\n", 0), 0u)
        << output;
    EXPECT_NE(
        output.find(talvex::text::quoted(real_place.firmware().string()) + " is Exists : true"),
        std::string::npos);
}

}  // namespace
