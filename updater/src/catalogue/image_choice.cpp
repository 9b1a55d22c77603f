/*
 * Chooses in two passes over the candidates: the first finds the winner of each model, the second
 * sorts every candidate into chosen or passed over. A reason is therefore always given against the
 * final winner, not one beaten later.
 */
#include "catalogue/image_choice.hpp"

#include <algorithm>
#include <map>
#include <tuple>

namespace updater {
namespace {

// A strict order: equal candidates are not preferred to each other, so the earlier one keeps its
// place.
bool preferred(const ImageCandidate& a, const ImageCandidate& b) {
    if (version_above(a.header.version, b.header.version)) return true;
    if (version_above(b.header.version, a.header.version)) return false;
    return a.file < b.file;
}

}  // namespace

bool version_above(const talvex::system::Version& a, const talvex::system::Version& b) {
    // The first differing field decides: 1.10.0 is above 1.9.7 because 10 > 9, whatever the
    // builds.
    return std::tie(a.major, a.minor, a.build) > std::tie(b.major, b.minor, b.build);
}

ImageChoice choose_images(std::span<const ImageCandidate> candidates) {
    std::map<talvex::system::ModelNumber, std::size_t> best;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        auto [place, added] = best.try_emplace(candidates[i].header.model_number, i);
        if (!added && preferred(candidates[i], candidates[place->second])) place->second = i;
    }
    ImageChoice choice;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const std::size_t winner = best.at(candidates[i].header.model_number);
        if (winner == i) {
            choice.chosen.push_back(i);
            continue;
        }
        // Nothing beats the winner, so a version that is not lower is equal.
        const bool lower =
            version_above(candidates[winner].header.version, candidates[i].header.version);
        choice.passed_over.push_back(
            {i, winner,
             lower ? PassOverReason::LowerVersion : PassOverReason::SameVersionLaterName});
    }
    return choice;
}

}  // namespace updater
