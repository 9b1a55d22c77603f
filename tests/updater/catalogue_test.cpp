/*
 * Checks updater::read_catalogue against real folders on disk: which files count as images, which
 * one is kept for each model, and what is reported about the folder itself. An Install supplies
 * the folder and the program path, and environment() points the reader at them with a clock that
 * makes fresh files look settled. The table cases work out the expected order from the folder
 * itself, then compare the listing and the catalogue entry by entry. The symbolic link test runs a
 * separate probe program instead, because there the path of a running process is what matters.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "catalogue/catalogue_read.hpp"
#include "catalogue/quoted_path.hpp"
#include "engine_harness.hpp"
#include "talvex/sha256.hpp"

namespace {

namespace fs = std::filesystem;
using talvex::system::ModelNumber;
using updater_test::Install;

// Size and model together choose what add_entry makes: size 0 gives a subfolder, model None a text
// file, and anything else an image of that size. The model defaults to P5, so two entries without
// a model compete for the same place in the catalogue.
struct Entry {
    const char* name;
    std::size_t size;  // 0: a subfolder holding a good image
    bool accepted;
    ModelNumber model = ModelNumber::VelkarDroneP5;
};

struct CatalogueCase {
    const char* name;
    std::vector<Entry> entries;
};

void add_entry(const Install& install, const Entry& entry) {
    if (entry.size == 0) {
        fs::create_directory(install.firmware() / entry.name);
        // add_image writes into its own Install's firmware folder, so the nested image is made in
        // a second, temporary Install and copied from there.
        Install inner;
        inner.add_image("inside.bin", entry.model, {}, 64);
        fs::copy_file(inner.firmware() / "inside.bin",
                      install.firmware() / entry.name / "inside.bin");
    } else if (entry.model == ModelNumber::None) {
        std::string text = "READ ME: these are the images for the field kits.\n";
        // Cuts or pads the text to the exact size asked for: the README.txt case wants 40 bytes,
        // so the 50 characters lose their last ten.
        text.resize(entry.size, '.');
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the catalogue is read.
        std::ofstream(install.firmware() / entry.name) << text;
    } else {
        install.add_image(entry.name, entry.model, {.build = 3, .minor = 1, .major = 21},
                          entry.size);
    }
}

// The order of directory_iterator is unspecified and need not match the order of creation.
// Expectations are therefore built from the folder as it lists itself, not from the order of the
// case's entries.
std::vector<std::string> listing_order(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    return names;
}

updater::Environment environment(const Install& install) {
    auto environment = updater::Environment::real();
    // The path is captured by value as a string, so the returned environment does not refer back
    // to the Install.
    environment.executable_path = [path = install.executable().string()] {
        return std::optional<std::string>(path);
    };
    // Every file written so far has settled.
    environment.wall = [] { return talvex::clock::wall_now() + std::chrono::seconds(1); };
    return environment;
}

class Catalogue : public testing::TestWithParam<CatalogueCase> {};

TEST_P(Catalogue, TakesTheImageToSendOfEachModelInListingOrder) {
    Install install;
    std::set<std::string> accepted;
    for (const auto& entry : GetParam().entries) {
        add_entry(install, entry);
        if (entry.accepted) accepted.insert(entry.name);
    }
    std::vector<std::string> expected_paths;
    for (const auto& name : listing_order(install.firmware())) {
        if (accepted.contains(name)) expected_paths.push_back((install.firmware() / name).string());
    }

    const auto read = updater::read_catalogue(environment(install));
    EXPECT_EQ(read.listing.executable, install.executable().string());
    EXPECT_EQ(read.listing.folder, install.firmware().string());
    EXPECT_TRUE(read.listing.folder_exists);
    EXPECT_FALSE(read.look_again_at);
    // These two must stop the test on a mismatch, since the loop below uses one index for all
    // three lists.
    ASSERT_EQ(read.listing.images.size(), expected_paths.size());
    ASSERT_EQ(read.catalogue->images.size(), expected_paths.size());
    for (std::size_t i = 0; i < expected_paths.size(); ++i) {
        talvex::file::EncryptedBinary image;
        ASSERT_TRUE(image.read(expected_paths[i]));
        EXPECT_EQ(read.listing.images[i].file, expected_paths[i]);
        EXPECT_EQ(read.listing.images[i].header, image.header);
        const auto& taken = read.catalogue->images[i];
        EXPECT_EQ(taken.image.data, image.data) << expected_paths[i];
        EXPECT_EQ(taken.sha256, talvex::sha256_hex(image.data));
        // Compares addresses, not contents: for_model must return the very element held in images.
        EXPECT_EQ(read.catalogue->for_model(image.header.model_number), &taken);
    }
}

// Images made by add_entry all have version 21.1.3, so between two of one model the name decides:
// new.bin comes before old.bin, and p5.bin before p5x.bin because '.' sorts before 'x'. In the
// size case, 1'048'576 / 16 is 65,536 blocks, one more than the highest 16-bit index allows, while
// one byte less holds only 65,535 whole blocks.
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

TEST(Catalogue, MissingFolderGivesAnEmptyCatalogue) {
    Install install;
    fs::remove_all(install.firmware());
    const auto read = updater::read_catalogue(environment(install));
    // The catalogue pointer is set even when the folder is missing; it is the list of images that
    // is empty. The folder's path is still reported, so the user can be told where the program
    // looked.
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
    // add_image can only write beside the program, so the image is made there and then moved.
    // beside.bin stays behind with another model: had its folder been read too, there would be two
    // images.
    const auto image = install.add_image("chosen.bin", ModelNumber::VelkarDroneP6,
                                         {.build = 2, .minor = 1, .major = 21}, 128);
    fs::rename(install.firmware() / "chosen.bin", chosen / "chosen.bin");

    auto environment_with_folder = environment(install);
    environment_with_folder.firmware_folder = chosen.string();
    const auto read = updater::read_catalogue(environment_with_folder);
    ASSERT_EQ(read.catalogue->images.size(), 1u);
    EXPECT_EQ(read.catalogue->images[0].image.data, image);
    EXPECT_EQ(read.listing.folder, chosen.string());
}

// An image changed less than a second ago may still be being written: it is not taken yet, and
// the engine is told when it could have settled, so that it never waits on the folder.
TEST(Catalogue, AnImageNotSettledYetIsLeftForLater) {
    Install install;
    auto unsettled = environment(install);
    // The clock is frozen before the image is written, so the file stays too young however slowly
    // the test runs. The upper bound below reads the real clock again: the file was written before
    // that moment, so it settles no later than one second after it.
    const auto now = talvex::clock::wall_now();
    unsettled.wall = [now] { return now; };
    install.add_image("new.bin", ModelNumber::VelkarDroneP5, {}, 96);
    const auto read = updater::read_catalogue(unsettled);
    EXPECT_TRUE(read.listing.images.empty());
    EXPECT_TRUE(read.catalogue->images.empty());
    ASSERT_TRUE(read.look_again_at);
    EXPECT_GT(*read.look_again_at, now);
    EXPECT_LE(*read.look_again_at, talvex::clock::wall_now() + std::chrono::seconds(1));
}

TEST(Catalogue, QuotedPathEscapesWhatWouldBreakTheLine) {
    EXPECT_EQ(updater::quoted_path("/opt/up dater/\"x\"\\y\n\x01"),
              "\"/opt/up dater/\\\"x\\\"\\\\y\\n\\u{1}\"");
}

// The running program's own path: a symbolic link to it does not move its firmware folder.
TEST(Catalogue, ExecutableStartedThroughASymbolicLinkLooksBesideTheRealFile) {
    Install real_place;
    Install link_place;
    // copy_file keeps the permissions, so the copy can be run; it would throw if a file were
    // already at that path.
    fs::copy_file(CATALOGUE_PROBE, real_place.executable());
    real_place.add_image("p5.bin", ModelNumber::VelkarDroneP5, {}, 96);
    link_place.add_image("decoy.bin", ModelNumber::VelkarDroneP6, {}, 96);
    link_place.add_image("decoy2.bin", ModelNumber::VelkarDroneP6, {}, 96);
    const auto link = link_place.root() / "velkar_updater";
    fs::create_symlink(real_place.executable(), link);

    std::string output;
    FILE* probe = popen(link.c_str(), "r");
    ASSERT_NE(probe, nullptr);
    char chunk[512];
    while (fgets(chunk, sizeof chunk, probe) != nullptr) output += chunk;
    ASSERT_EQ(pclose(probe), 0);

    // rfind with position 0 matches only at the start, so the first line must be the real file's
    // path and not the link's.
    EXPECT_EQ(output.rfind(updater::quoted_path(real_place.executable().string()) + "\n", 0), 0u)
        << output;
    EXPECT_NE(
        output.find(updater::quoted_path(real_place.firmware().string()) + " is Exists : true"),
        std::string::npos);
    EXPECT_NE(output.find("images: 1\n"), std::string::npos) << output;
}

}  // namespace
