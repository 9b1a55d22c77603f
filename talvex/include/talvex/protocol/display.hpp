/*
 * Describes drawing operations as two kinds of record. Those of fixed length give their size and
 * expose fields(), while those ending in text or image bytes have no fields(), give a min_size and
 * are built by their own parse(), which returns the record or a ParseError. Length does not
 * identify an operation by itself, as Invert and DrawCircle both take 8 bytes, so the message type
 * has to be known first.
 */
#pragma once
// Drawing on a controller's display. Pixel is code 1-3, line style code 1-2, font and alignment
// as noted; coordinates and sizes come first in every form.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "talvex/protocol/field.hpp"

namespace talvex::protocol::display {

// The short form has no rectangle, only a pixel code: byte 3 is kept as 3, while byte 4 is stored
// as 0.
struct Clear1 {
    static constexpr std::size_t size = 1;
    Code<3> pixel{};

    auto fields() { return std::tie(pixel); }
    friend bool operator==(const Clear1&, const Clear1&) = default;
};

// The rectangle takes 4 * 2 = 8 bytes and the pixel code the ninth. The length, 1 or 9, separates
// this form from Clear1.
struct Clear9 {
    static constexpr std::size_t size = 9;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    Code<3> pixel{};

    auto fields() { return std::tie(x, y, width, height, pixel); }
    friend bool operator==(const Clear9&, const Clear9&) = default;
};

struct Invert {
    static constexpr std::size_t size = 8;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;

    auto fields() { return std::tie(x, y, width, height); }
    friend bool operator==(const Invert&, const Invert&) = default;
};

struct DrawPoint {
    static constexpr std::size_t size = 5;
    std::int16_t x = 0;
    std::int16_t y = 0;
    Code<3> pixel{};

    auto fields() { return std::tie(x, y, pixel); }
    friend bool operator==(const DrawPoint&, const DrawPoint&) = default;
};

// Two end points take 8 bytes, then pixel and line style one byte each, which makes 10.
struct DrawLine {
    static constexpr std::size_t size = 10;
    std::int16_t x1 = 0;
    std::int16_t y1 = 0;
    std::int16_t x2 = 0;
    std::int16_t y2 = 0;
    Code<3> pixel{};
    Code<2> line{};

    auto fields() { return std::tie(x1, y1, x2, y2, pixel, line); }
    friend bool operator==(const DrawLine&, const DrawLine&) = default;
};

struct DrawRect {
    static constexpr std::size_t size = 11;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    Code<3> pixel{};
    // The flag lies between the two codes on the wire. Listing it elsewhere in fields() would keep
    // the total of 11 bytes but read the line style as the flag.
    bool fill = false;
    Code<2> line{};

    auto fields() { return std::tie(x, y, width, height, pixel, fill, line); }
    friend bool operator==(const DrawRect&, const DrawRect&) = default;
};

struct DrawCircle {
    static constexpr std::size_t size = 8;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t radius = 0;
    Code<3> pixel{};
    bool fill = false;

    auto fields() { return std::tie(x, y, radius, pixel, fill); }
    friend bool operator==(const DrawCircle&, const DrawCircle&) = default;
};

// A text at a point; text bytes that are not valid UTF-8 leave the text empty.
struct DrawString {
    // The fixed part is 2 + 2 + 1 + 1 = 6 bytes, so a minimum of 7 leaves at least one byte for
    // the text.
    static constexpr std::size_t min_size = 7;
    std::int16_t x = 0;
    std::int16_t y = 0;
    ExactlyOne font{};
    Code<3> pixel{};
    std::string text{};

    static Parsed<DrawString> parse(std::span<const std::uint8_t> bytes);
    friend bool operator==(const DrawString&, const DrawString&) = default;
};

// A text aligned (code 1-2) between two x positions; invalid UTF-8 leaves the text empty.
struct DrawStringAlign {
    // Three 16-bit positions and three one-byte codes make 9 bytes, and one text byte brings the
    // minimum to 10.
    static constexpr std::size_t min_size = 10;
    std::int16_t x_start = 0;
    std::int16_t x_end = 0;
    std::int16_t y = 0;
    Code<2> align{};
    ExactlyOne font{};
    Code<3> pixel{};
    std::string text{};

    static Parsed<DrawStringAlign> parse(std::span<const std::uint8_t> bytes);
    friend bool operator==(const DrawStringAlign&, const DrawStringAlign&) = default;
};

// A bitmap of at least one byte, placed in a rectangle.
struct DrawImage {
    // The rectangle takes 8 bytes, and the first image byte is the ninth.
    static constexpr std::size_t min_size = 9;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::vector<std::uint8_t> image{};

    static Parsed<DrawImage> parse(std::span<const std::uint8_t> bytes);
    friend bool operator==(const DrawImage&, const DrawImage&) = default;
};

}  // namespace talvex::protocol::display
