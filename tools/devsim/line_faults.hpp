#pragma once
// A noisy line: each byte is lost or changed with a given probability, from a seeded generator
// so that a failing run can be replayed.

#include <cstdint>
#include <vector>

namespace devsim {

enum class FaultKind : std::uint8_t { Drop, Corrupt, Mixed };

class LineFaults {
public:
    LineFaults(double rate, FaultKind kind, std::uint64_t seed);

    // The bytes as they come out of the line.
    std::vector<std::uint8_t> pass(const std::vector<std::uint8_t>& bytes);
    std::uint64_t dropped() const { return dropped_; }
    std::uint64_t corrupted() const { return corrupted_; }

private:
    std::uint64_t next();

    std::uint64_t threshold_;  // a draw below it is a fault
    FaultKind kind_;
    std::uint64_t state_;
    std::uint64_t dropped_ = 0;
    std::uint64_t corrupted_ = 0;
};

}  // namespace devsim
