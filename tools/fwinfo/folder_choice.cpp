/*
 * Lists a folder, has its entries looked at, and turns the outcome into one text report.
 * look_at_folder yields a row per entry, holding either the image's header or a refusal.
 * folder_choice takes those rows, hands the headers to updater::choose_images, and gathers the
 * answer per model before adding the refused files. Nothing is kept from one call to the next.
 */
#include "folder_choice.hpp"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

#include "catalogue/image_choice.hpp"
#include "inspect.hpp"
#include "talvex/text_escape.hpp"

namespace fwinfo {
namespace {

using talvex::system::ModelNumber;
using updater::ImageCandidate;

std::string named_version(const ImageCandidate& image) {
    return talvex::text::quoted(image.file) + ", version " +
           talvex::system::to_dotted_string(image.header.version);
}

// Both indexes in `passed` count within `images`, so this must be the very list given to
// choose_images.
std::string why_passed_over(const updater::PassedOver& passed,
                            const std::vector<ImageCandidate>& images) {
    const std::string chosen = talvex::text::quoted(images[passed.chosen_instead].file);
    switch (passed.reason) {
        case updater::PassOverReason::LowerVersion:
            return "a lower version than " + chosen;
        case updater::PassOverReason::SameVersionLaterName:
            return "the same version as " + chosen + ", whose name sorts first";
    }
    return {};
}

// Known models by number, then the images that name no known model.
auto model_order(ModelNumber model) {
    // false sorts before true, so ModelNumber::None comes last whatever its number is.
    return std::pair{model == ModelNumber::None, static_cast<std::uint32_t>(model)};
}

std::string left_out(const std::vector<FolderFile>& files) {
    std::string text;
    for (const auto& file : files) {
        if (!file.image)
            text += "  " + talvex::text::quoted(file.name) + ": " + file.refusal + "\n";
    }
    return text.empty() ? text : "Left out\n" + text;
}

}  // namespace

std::string folder_choice(std::vector<FolderFile> files) {
    std::ranges::sort(files, {}, &FolderFile::name);
    std::vector<ImageCandidate> images;
    for (const auto& file : files) {
        if (file.image) images.push_back({file.name, *file.image});
    }
    // The indexes in `choice` count images, not files: with a.txt refused and b.bin and c.bin
    // taken, b.bin is 0 here but 1 in `files`.
    const auto choice = updater::choose_images(images);
    std::map<std::pair<bool, std::uint32_t>, std::string> by_model;
    for (const std::size_t sent : choice.chosen) {
        const auto model = images[sent].header.model_number;
        // This assignment starts the model's text and the loop below appends to it. In the other
        // order it would wipe out the passed-over lines.
        by_model[model_order(model)] = model_name(static_cast<std::uint32_t>(model)) +
                                       "\n  sends " + named_version(images[sent]) + "\n";
    }
    for (const auto& passed : choice.passed_over) {
        const auto& image = images[passed.candidate];
        by_model[model_order(image.header.model_number)] +=
            "  passes over " + named_version(image) + ": " + why_passed_over(passed, images) + "\n";
    }
    std::string text = images.empty() ? "No image the updater can send\n" : "";
    for (const auto& [order, lines] : by_model) text += lines;
    return text + left_out(files);
}

talvex::Result<std::vector<FolderFile>> look_at_folder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<std::string> names;
    fs::directory_iterator entries(folder, error);
    // A failed open or step also ends the loop, so `error` is tested afterwards to tell a failure
    // from the end of the folder; names gathered before a failure are not reported.
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        names.push_back(entries->path().filename().string());
    }
    if (error)
        return talvex::Error{"cannot list " + talvex::text::quoted(folder) + ": " +
                             error.message()};
    std::vector<std::string> paths;
    for (const auto& name : names) paths.push_back(folder + "/" + name);
    // names, paths and looks share one index: the loop below counts on one look per path, in the
    // same order.
    const auto looks = look_as_the_updater(paths);
    std::vector<FolderFile> files;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (looks[i].image) {
            files.push_back({names[i], looks[i].image->header, {}});
        } else {
            files.push_back({names[i], std::nullopt, refusal(looks[i])});
        }
    }
    return files;
}

}  // namespace fwinfo
