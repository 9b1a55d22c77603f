/*
 * Turns the payloads of three drawing commands into records. Each parse hands its own field order
 * to one shared template, which checks the length, runs the reads through an Extractor and gives
 * what is left to the text or image member. The reads share the extractor's position, so their
 * order is the wire layout.
 */
#include "talvex/protocol/display.hpp"

#include "talvex/communication/extractor.hpp"
#include "talvex/utf8.hpp"

namespace talvex::protocol::display {

namespace {

using communication::extractor::Extractor;

// The 16 bits are reinterpreted as signed, so 0xFFFF becomes -1.
std::int16_t next_i16(Extractor& fields) { return static_cast<std::int16_t>(fields.get_u16()); }

template <std::uint8_t Last>
Code<Last> next_code(Extractor& fields) {
    return Code<Last>::from_u8(fields.get_u8());
}

// A garbled text never reaches a display: it becomes an empty one.
void take_rest(std::span<const std::uint8_t> rest, std::string& text) {
    text.assign(rest.begin(), rest.end());
    if (!utf8::is_valid(text)) text.clear();
}

void take_rest(std::span<const std::uint8_t> rest, std::vector<std::uint8_t>& image) {
    image.assign(rest.begin(), rest.end());
}

// Shared by the records whose fixed fields are followed by a text or an image of any length:
// `read_fixed` reads the fields, and the bytes after them go to the member `rest`.
template <typename Record, typename Rest, typename ReadFixed>
Parsed<Record> parse_at_least(std::span<const std::uint8_t> bytes, Rest Record::*rest,
                              ReadFixed read_fixed) {
    // This is the only length check here, so min_size has to cover everything `read_fixed` takes.
    if (bytes.size() < Record::min_size) return ParseError{wrong_length};
    Extractor fields(bytes);
    Record record;
    read_fixed(fields, record);
    // Must follow the fixed reads, whose end position marks where the rest starts; a payload with
    // nothing after them leaves the member empty.
    take_rest(bytes.subspan(fields.position()), record.*rest);
    return record;
}

}  // namespace

Parsed<DrawString> DrawString::parse(std::span<const std::uint8_t> bytes) {
    // Two coordinates and two one-byte codes put the text at offset 6.
    return parse_at_least(bytes, &DrawString::text, [](Extractor& fields, DrawString& record) {
        record.x = next_i16(fields);
        record.y = next_i16(fields);
        record.font = next_code<1>(fields);
        record.pixel = next_code<3>(fields);
    });
}

Parsed<DrawStringAlign> DrawStringAlign::parse(std::span<const std::uint8_t> bytes) {
    return parse_at_least(bytes, &DrawStringAlign::text,
                          [](Extractor& fields, DrawStringAlign& record) {
                              // Three 16-bit coordinates and three codes take 9 bytes before the
                              // text.
                              record.x_start = next_i16(fields);
                              record.x_end = next_i16(fields);
                              record.y = next_i16(fields);
                              record.align = next_code<2>(fields);
                              record.font = next_code<1>(fields);
                              record.pixel = next_code<3>(fields);
                          });
}

Parsed<DrawImage> DrawImage::parse(std::span<const std::uint8_t> bytes) {
    // The image starts at offset 8; its length comes from the payload, not from width and height.
    return parse_at_least(bytes, &DrawImage::image, [](Extractor& fields, DrawImage& record) {
        record.x = next_i16(fields);
        record.y = next_i16(fields);
        record.width = next_i16(fields);
        record.height = next_i16(fields);
    });
}

}  // namespace talvex::protocol::display
