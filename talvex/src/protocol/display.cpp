#include "talvex/protocol/display.hpp"

#include "talvex/communication/extractor.hpp"
#include "utf8.hpp"

namespace talvex::protocol::display {

namespace {

using communication::extractor::Extractor;

std::int16_t next_i16(Extractor& fields) { return static_cast<std::int16_t>(fields.get_u16()); }

template <std::uint8_t Last>
Code<Last> next_code(Extractor& fields) {
    return Code<Last>::from_u8(fields.get_u8());
}

}  // namespace

Parsed<DrawString> DrawString::parse(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < min_size) return ParseError{wrong_length};
    Extractor fields(bytes);
    DrawString record;
    record.x = next_i16(fields);
    record.y = next_i16(fields);
    record.font = next_code<1>(fields);
    record.pixel = next_code<3>(fields);
    record.text = detail::utf8_text(bytes.subspan(fields.position()));
    return record;
}

Parsed<DrawStringAlign> DrawStringAlign::parse(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < min_size) return ParseError{wrong_length};
    Extractor fields(bytes);
    DrawStringAlign record;
    record.x_start = next_i16(fields);
    record.x_end = next_i16(fields);
    record.y = next_i16(fields);
    record.align = next_code<2>(fields);
    record.font = next_code<1>(fields);
    record.pixel = next_code<3>(fields);
    record.text = detail::utf8_text(bytes.subspan(fields.position()));
    return record;
}

Parsed<DrawImage> DrawImage::parse(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < min_size) return ParseError{wrong_length};
    Extractor fields(bytes);
    DrawImage record;
    record.x = next_i16(fields);
    record.y = next_i16(fields);
    record.width = next_i16(fields);
    record.height = next_i16(fields);
    const auto image = bytes.subspan(fields.position());
    record.image.assign(image.begin(), image.end());
    return record;
}

}  // namespace talvex::protocol::display
