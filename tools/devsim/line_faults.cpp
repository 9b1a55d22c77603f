/*
 * Decides for each byte, by comparing a 64-bit pseudo-random draw with a threshold made from the
 * rate, whether it passes, vanishes or changes. All draws come from one state that carries over
 * between calls to pass, so a replay needs the same seed, settings and bytes in the same order.
 */
#include "line_faults.hpp"

#include <cmath>
#include <limits>

namespace devsim {

namespace {

std::uint64_t threshold_for(double rate) {
    // Written as a negation so that NaN also means no faults.
    if (!(rate > 0.0)) return 0;
    if (rate >= 1.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(std::ldexp(rate, 64));  // below 2^64 since rate < 1
}

}  // namespace

LineFaults::LineFaults(double rate, FaultKind kind, std::uint64_t seed)
    : threshold_(threshold_for(rate)), kind_(kind), state_(seed) {}

// splitmix64: small, fast and the same on every platform, unlike the standard distributions.
std::uint64_t LineFaults::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::vector<std::uint8_t> LineFaults::pass(const std::vector<std::uint8_t>& bytes) {
    if (threshold_ == 0) return bytes;
    std::vector<std::uint8_t> out;
    out.reserve(bytes.size());
    for (const auto byte : bytes) {
        // A rate of 0.25 gives a threshold of 2^62, and a quarter of all 64-bit draws lie below
        // it.
        if (next() >= threshold_) {
            out.push_back(byte);
            continue;
        }
        const bool drop =
            kind_ == FaultKind::Drop || (kind_ == FaultKind::Mixed && next() % 2 == 0);
        if (drop) {
            ++dropped_;
            continue;
        }
        ++corrupted_;
        // The mask is 1 to 255, never 0, so the byte really changes.
        out.push_back(static_cast<std::uint8_t>(byte ^ (1 + next() % 255)));
    }
    return out;
}

}  // namespace devsim
