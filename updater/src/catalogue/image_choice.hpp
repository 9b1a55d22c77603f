#pragma once
// Which image of a model is sent, when the folder holds several: the highest image version, and
// between equal versions the first file name in byte order. Listing order differs between file
// systems, so it never decides: every bench holding the same files sends the same image.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "talvex/file.hpp"

namespace updater {

struct ImageCandidate {
    std::string file;
    talvex::file::EncryptedBinaryHeader header;
};

enum class PassOverReason : std::uint8_t {
    LowerVersion,          // another image of the model has a higher version
    SameVersionLaterName,  // another image of the same version has a file name sorting first
};

struct PassedOver {
    std::size_t candidate;       // index into the candidates
    std::size_t chosen_instead;  // the candidate that is sent for its model
    PassOverReason reason;
};

struct ImageChoice {
    std::vector<std::size_t> chosen;      // one candidate per model, in the candidates' order
    std::vector<PassedOver> passed_over;  // in the candidates' order
};

ImageChoice choose_images(std::span<const ImageCandidate> candidates);

// True when `a`'s version is higher than `b`'s: major, then minor, then build.
bool version_above(const talvex::system::Version& a, const talvex::system::Version& b);

}  // namespace updater
