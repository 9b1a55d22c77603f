#include "catalogue.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine_harness.hpp"
#include "talvex/text_escape.hpp"

namespace {

namespace fs = std::filesystem;
using talvex::system::ModelNumber;
using updater_test::Install;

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
        Install inner;
        inner.add_image("inside.bin", entry.model, {}, 64);
        fs::copy_file(inner.firmware() / "inside.bin",
                      install.firmware() / entry.name / "inside.bin");
    } else if (entry.model == ModelNumber::None) {
        std::string text = "READ ME: these are the images for the field kits.\n";
        text.resize(entry.size, '.');
        std::ofstream(install.firmware() / entry.name) << text;
    } else {
        install.add_image(entry.name, entry.model, {.build = 3, .minor = 1, .major = 21},
                          entry.size);
    }
}

std::vector<std::string> listing_order(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    return names;
}

updater::Environment environment(const Install& install, std::vector<std::string>& trace) {
    auto environment = updater::Environment::real();
    environment.executable_path = [path = install.executable().string()] {
        return std::optional<std::string>(path);
    };
    environment.trace = [&trace](const std::string& line) { trace.push_back(line); };
    return environment;
}

class Catalogue : public testing::TestWithParam<CatalogueCase> {};

TEST_P(Catalogue, TakesUsableImagesInListingOrderAndTracesThemInTheWindowFace) {
    Install install;
    std::set<std::string> accepted;
    for (const auto& entry : GetParam().entries) {
        add_entry(install, entry);
        if (entry.accepted) accepted.insert(entry.name);
    }
    std::vector<std::string> expected_trace{
        talvex::text::quoted(install.executable().string()),
        talvex::text::quoted(install.firmware().string()) + " is Exists : true"};
    std::vector<std::string> expected_paths;
    for (const auto& name : listing_order(install.firmware())) {
        if (!accepted.contains(name)) continue;
        const auto path = (install.firmware() / name).string();
        talvex::file::EncryptedBinary image;
        ASSERT_TRUE(image.read(path));
        expected_trace.push_back(std::to_string(expected_paths.size()) +
                                 " / Name: " + talvex::text::quoted(path));
        expected_trace.push_back(talvex::file::to_string(image.header));
        expected_paths.push_back(path);
    }

    std::vector<std::string> trace;
    auto window = updater::Updater::window(environment(install, trace));
    window.load_catalogue();
    EXPECT_EQ(trace, expected_trace);
    ASSERT_EQ(window.catalogue().size(), expected_paths.size());
    for (std::size_t i = 0; i < expected_paths.size(); ++i) {
        talvex::file::EncryptedBinary image;
        ASSERT_TRUE(image.read(expected_paths[i]));
        EXPECT_EQ(window.catalogue()[i].data, image.data) << expected_paths[i];
    }

    std::vector<std::string> terminal_trace;
    auto terminal = updater::Updater::terminal(environment(install, terminal_trace));
    terminal.load_catalogue();
    EXPECT_EQ(terminal.catalogue().size(), expected_paths.size());
    EXPECT_TRUE(terminal_trace.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Catalogue,
    testing::Values(
        CatalogueCase{"SixteenBytesIsNoImageSeventeenIs",
                      {{"a.bin", 16, false}, {"b.bin", 17, true}, {"c.bin", 40'960, true}}},
        CatalogueCase{"SubfoldersAreNotLookedInto", {{"nested", 0, false}, {"p5.bin", 96, true}}},
        CatalogueCase{"UnknownModelIsStillAnImage",
                      {{"README.txt", 40, true, ModelNumber::None}, {"p5.bin", 96, true}}},
        CatalogueCase{"TwoImagesOfOneModelBothEnter",
                      {{"old.bin", 96, true}, {"new.bin", 128, true}, {"tiny.bin", 3, false}}},
        // Block indexes are 16 bits: an image of 65,536 blocks or more could not be sent whole.
        CatalogueCase{"ImagesPastTheBlockIndexRangeAreLeftOut",
                      {{"largest.bin", 1'048'575, true},
                       {"too-large.bin", 1'048'576, false},
                       {"p5.bin", 96, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Catalogue, MissingFolderGivesAnEmptyCatalogue) {
    Install install;
    fs::remove_all(install.firmware());
    std::vector<std::string> trace;
    auto window = updater::Updater::window(environment(install, trace));
    window.load_catalogue();
    EXPECT_TRUE(window.catalogue_empty());
    EXPECT_EQ(trace, (std::vector<std::string>{talvex::text::quoted(install.executable().string()),
                                               talvex::text::quoted(install.firmware().string()) +
                                                   " is Exists : false"}));
}

// --firmware DIR: the folder named replaces the one beside the program, which is not looked at.
TEST(Catalogue, ChosenFolderReplacesTheOneBesideTheProgram) {
    Install install;
    install.add_image("beside.bin", ModelNumber::VelkarDroneP5,
                      {.build = 1, .minor = 1, .major = 21}, 96);
    const fs::path chosen = install.root() / "chosen";
    fs::create_directory(chosen);
    const auto image = install.add_image("chosen.bin", ModelNumber::VelkarDroneP6,
                                         {.build = 2, .minor = 1, .major = 21}, 128);
    fs::rename(install.firmware() / "chosen.bin", chosen / "chosen.bin");

    std::vector<std::string> trace;
    auto environment_with_folder = environment(install, trace);
    environment_with_folder.firmware_folder = chosen.string();
    auto window = updater::Updater::window(std::move(environment_with_folder));
    window.load_catalogue();
    ASSERT_EQ(window.catalogue().size(), 1u);
    EXPECT_EQ(window.catalogue()[0].data, image);
    EXPECT_EQ(trace.at(1), talvex::text::quoted(chosen.string()) + " is Exists : true");
}

// The running program's own path: a symbolic link to it does not move its firmware folder.
TEST(Catalogue, ExecutableStartedThroughASymbolicLinkLooksBesideTheRealFile) {
    Install real_place;
    Install link_place;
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

    EXPECT_EQ(output.rfind(talvex::text::quoted(real_place.executable().string()) + "\n", 0), 0u)
        << output;
    EXPECT_NE(
        output.find(talvex::text::quoted(real_place.firmware().string()) + " is Exists : true"),
        std::string::npos);
    EXPECT_NE(output.find("images: 1\n"), std::string::npos) << output;
}

}  // namespace
