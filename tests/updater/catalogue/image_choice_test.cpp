/*
 * Feeds small made-up folder listings to updater::choose_images and checks which files it picks,
 * which it passes over and why. Each File of a case becomes an ImageCandidate with only the name,
 * model and version filled in, so no image is read from disk. The result refers to candidates by
 * index, and the test turns those indexes back into file names before comparing them with the
 * table.
 */
#include "catalogue/image_choice.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.hpp"

namespace {

using talvex::system::ModelNumber;
using updater::PassOverReason;

struct File {
    std::string name;
    ModelNumber model;
    talvex::system::Version version;
};

// A passed-over file, the file taken in its place and the reason. The defaulted == is what lets
// EXPECT_EQ compare whole vectors of these.
struct Passed {
    std::string name;
    std::string instead;
    PassOverReason reason;
    bool operator==(const Passed&) const = default;
};

struct ChoiceCase {
    const char* name;
    std::vector<File> files;  // in the order the folder lists them
    std::vector<std::string> chosen;
    std::vector<Passed> passed_over;
};

// Designated initializers must follow the declaration order, which is build first; this helper
// lets the table write versions as they are read, so v(21, 1, 9) is 21.1.9.
constexpr talvex::system::Version v(std::uint8_t major, std::uint8_t minor, std::uint16_t build) {
    return {.build = build, .minor = minor, .major = major};
}

constexpr auto p5 = ModelNumber::VelkarDroneP5;
constexpr auto lower = PassOverReason::LowerVersion;
constexpr auto later_name = PassOverReason::SameVersionLaterName;

class ImageChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ImageChoice, SendsTheHighestVersionOfEachModelWhateverTheListingOrder) {
    const auto& c = GetParam();
    std::vector<updater::ImageCandidate> candidates;
    for (const auto& file : c.files) {
        updater::ImageCandidate candidate{file.name, {}};
        candidate.header.model_number = file.model;
        candidate.header.version = file.version;
        candidates.push_back(candidate);
    }
    const auto choice = updater::choose_images(candidates);
    std::vector<std::string> chosen;
    for (const auto index : choice.chosen) chosen.push_back(candidates[index].file);
    std::vector<Passed> passed;
    for (const auto& over : choice.passed_over) {
        passed.push_back(
            {candidates[over.candidate].file, candidates[over.chosen_instead].file, over.reason});
    }
    // Both comparisons depend on order. In the last case controller.bin must come before
    // drone_new.bin, although a file of the drone's model is listed first.
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_EQ(passed, c.passed_over);
}

// Versions compare as numbers, part by part: 21.3.28 beats 21.3.5, and 22.0.0 beats 21.9.999. At
// equal versions m.bin wins over z.bin although it is listed second.
const ChoiceCase choice_cases[] = {
    {"one image", {{"a.bin", p5, v(21, 1, 1)}}, {"a.bin"}, {}},
    {"higher version listed last",
     {{"a.bin", p5, v(21, 1, 9)}, {"b.bin", p5, v(21, 2, 0)}},
     {"b.bin"},
     {{"a.bin", "b.bin", lower}}},
    {"higher version listed first",
     {{"b.bin", p5, v(21, 2, 0)}, {"a.bin", p5, v(21, 1, 9)}},
     {"b.bin"},
     {{"a.bin", "b.bin", lower}}},
    {"major outweighs minor and build",
     {{"a.bin", p5, v(21, 9, 999)}, {"b.bin", p5, v(22, 0, 0)}},
     {"b.bin"},
     {{"a.bin", "b.bin", lower}}},
    {"build decides between equal minors",
     {{"a.bin", p5, v(21, 3, 28)}, {"b.bin", p5, v(21, 3, 5)}},
     {"a.bin"},
     {{"b.bin", "a.bin", lower}}},
    {"equal versions: first name wins in either order",
     {{"z.bin", p5, v(21, 1, 1)}, {"m.bin", p5, v(21, 1, 1)}},
     {"m.bin"},
     {{"z.bin", "m.bin", later_name}}},
    {"each model chooses alone",
     {{"drone_old.bin", p5, v(21, 1, 1)},
      {"controller.bin", ModelNumber::VelkarControllerP1, v(20, 0, 0)},
      {"drone_new.bin", p5, v(21, 1, 2)}},
     {"controller.bin", "drone_new.bin"},
     {{"drone_old.bin", "drone_new.bin", lower}}},
};

INSTANTIATE_TEST_SUITE_P(Table, ImageChoice, testing::ValuesIn(choice_cases),
                         talvex::testing_support::CaseName{});

}  // namespace
