#pragma once
// What the device has received of the image, block by block, and the final comparison with the
// image file it must end up with.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace devsim {

struct Verdict {
    bool passed = false;
    std::string text;  // the whole line: "PASS: ..." or "FAIL: ..."
};

class ReceivedImage {
public:
    explicit ReceivedImage(std::vector<std::uint8_t> expected);

    // Blocks of the image, the last one possibly short.
    std::uint32_t block_count() const;
    // Stores the bytes of one update message; returns how many of its blocks lay inside the
    // image. Bytes past the end of the image are dropped, as a device's flash would refuse them.
    std::uint32_t store(std::uint16_t index, std::span<const std::uint8_t> bytes);
    // The lowest block not received whole yet; empty once every block has arrived.
    std::optional<std::uint16_t> first_missing() const;
    bool complete() const { return !first_missing(); }
    bool anything_received() const { return anything_received_; }

    // Byte for byte against the image.
    Verdict compare() const;

private:
    std::vector<std::uint8_t> expected_;
    std::vector<std::uint8_t> received_;
    std::vector<bool> held_;  // per block: every byte of it has arrived
    bool anything_received_ = false;
};

// For a device that must be left alone: passes when no update message arrived at all.
Verdict expect_untouched(const ReceivedImage& image);

}  // namespace devsim
