/*
 * Keeps the expected image beside a buffer of the same size and one held flag per block. store
 * fills the buffer and sets flags, first_missing reads the flags, and compare looks at the bytes
 * once no flag is missing.
 */
#include "received_image.hpp"

#include <algorithm>

#include "talvex/file.hpp"
#include "text_numbers.hpp"

namespace devsim {
namespace {

constexpr std::size_t block_size = talvex::file::block_size;

}  // namespace

// The sizes come from expected_, since the parameter has been moved from by then; expected_ must
// therefore be declared before the other two.
ReceivedImage::ReceivedImage(std::vector<std::uint8_t> expected)
    : expected_(std::move(expected)),
      received_(expected_.size()),
      held_(talvex::file::block_count(expected_.size())) {}

std::uint32_t ReceivedImage::block_count() const {
    return static_cast<std::uint32_t>(held_.size());
}

std::uint32_t ReceivedImage::store(std::uint16_t index, std::span<const std::uint8_t> bytes) {
    // Set before the range check, so a block past the end also counts as an arrival for
    // expect_untouched.
    anything_received_ = true;
    std::uint32_t stored = 0;
    for (std::size_t offset = 0; offset < bytes.size(); offset += block_size) {
        // Added as size_t, so index 65535 plus one block is 65536 and does not wrap to 0.
        const std::size_t block = index + offset / block_size;
        if (block >= held_.size()) break;
        const std::size_t start = block * block_size;
        // The last block may be short: with 32-byte blocks, block 3 of a 100-byte image wants only
        // 4 bytes.
        const std::size_t wanted = std::min(block_size, expected_.size() - start);
        const std::size_t given = std::min(wanted, bytes.size() - offset);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), given,
                    received_.begin() + static_cast<std::ptrdiff_t>(start));
        // A piece shorter than wanted is copied but does not make the block held; a block once
        // held stays so.
        held_[block] = held_[block] || given == wanted;
        ++stored;
    }
    return stored;
}

std::optional<std::uint16_t> ReceivedImage::first_missing() const {
    const auto missing = std::find(held_.begin(), held_.end(), false);
    if (missing == held_.end()) return std::nullopt;
    return static_cast<std::uint16_t>(missing - held_.begin());
}

Verdict ReceivedImage::compare() const {
    const auto blocks = std::to_string(block_count());
    if (const auto missing = first_missing()) {
        const auto held = std::count(held_.begin(), held_.end(), true);
        return {false, "FAIL: received " + std::to_string(held) + " of " + blocks +
                           " blocks; block " + std::to_string(*missing) + " is missing"};
    }
    // Reached only with every block held, so a difference here means wrong bytes, not absent ones.
    const auto [mine, theirs] =
        std::mismatch(received_.begin(), received_.end(), expected_.begin());
    if (mine != received_.end()) {
        return {false, "FAIL: byte " + std::to_string(mine - received_.begin()) + " is " +
                           hex_byte(*mine) + " where the image holds " + hex_byte(*theirs)};
    }
    return {true, "PASS: all " + std::to_string(expected_.size()) + " bytes (" + blocks +
                      " blocks) match the image"};
}

Verdict expect_untouched(const ReceivedImage& image) {
    if (image.anything_received())
        return {false, "FAIL: blocks arrived at a device that expected none"};
    return {true, "PASS: no block arrived, as expected"};
}

}  // namespace devsim
