/*
 * Turns a received header and payload into one typed protocol record, or into an ErrorMessage that
 * describes what was refused. check() compares the lengths first, then parse() picks a way to
 * build the record by data type: fixed_form() for records told apart by length, parsed_form() for
 * records whose own parse can refuse, request() and monitor() for types that choose between
 * records by their own rule. The helpers report a refusal as an empty optional, and check() alone
 * turns that into text. No state is kept between calls.
 */
#include "talvex/communication/handler.hpp"

#include <optional>
#include <string>
#include <utility>

#include "../protocol/record_reader.hpp"

namespace talvex::communication::handler {

namespace {

namespace p = protocol;
using protocol::Data;
using protocol::DataType;
using Payload = std::span<const std::uint8_t>;

// The first of the fixed-length forms whose size is the payload's length.
template <typename Form, typename... Others>
std::optional<Data> fixed_form(Payload payload) {
    // Forms are tried in the order listed and the first that fits ends the search, so with two
    // forms of equal size in one list the second could not be reached.
    if (auto record = p::detail::read_exact<Form>(payload)) return Data{std::move(*record)};
    if constexpr (sizeof...(Others) > 0) {
        return fixed_form<Others...>(payload);
    } else {
        return std::nullopt;
    }
}

// Brings the result of a record's own parse into the optional used here. Whatever else the Parsed
// value holds is dropped, because check() writes its own message.
template <typename Record>
std::optional<Data> parsed_form(p::Parsed<Record> parsed) {
    if (auto* record = std::get_if<Record>(&parsed)) return Data{std::move(*record)};
    return std::nullopt;
}

// Two lengths are accepted: 1 byte is a bare request, 5 bytes a request with an option. Any other
// length, 0 included, is refused.
std::optional<Data> request(Payload payload) {
    // An unknown code becomes DataType::None in data_type_from_u8, so a one-byte request is
    // accepted whatever its byte.
    if (payload.size() == 1) return p::Request(p::data_type_from_u8(payload[0]));
    if (payload.size() != 5) return std::nullopt;
    p::RequestWithOption request;
    p::detail::FieldReader fields(payload);
    // Each read takes the next bytes of the payload, so the type must be read before the option.
    fields.read(request.data_type);
    fields.read(request.option);
    return request;
}

// The first byte chooses the record and the rest is its payload.
std::optional<Data> monitor(Payload payload) {
    // Must come first: subspan(1) and payload[0] both need at least one byte.
    if (payload.empty()) return std::nullopt;
    const Payload rest = payload.subspan(1);
    if (payload[0] == 1) return parsed_form(p::Monitor4::parse(rest));
    if (payload[0] == 2) return parsed_form(p::Monitor8::parse(rest));
    // Every first byte other than 1 and 2 lands here, so 0 and 7 alike are parsed as Monitor0 from
    // the second byte on.
    return parsed_form(p::Monitor0::parse(rest));
}

// The message for the payload, or nothing when its type or length is not one we accept.
std::optional<Data> parse(DataType type, Payload payload) {
    // One line per type keeps the table of accepted forms readable at a glance.
    // clang-format off
    switch (type) {
        case DataType::Ping: return fixed_form<p::Ping>(payload);
        case DataType::Ack: return fixed_form<p::Ack>(payload);
        case DataType::Error: return fixed_form<p::Error>(payload);
        case DataType::Request: return request(payload);
        case DataType::Address: return fixed_form<p::Address>(payload);
        case DataType::Information:
            // The result of parse() is returned as it comes, without parsed_form(), so the length
            // is settled before the call.
            if (payload.size() != p::Information::payload_size) return std::nullopt;
            return p::Information::parse(payload);
        case DataType::Update:
            // A minimum and not an exact size: from 3 bytes up, payloads of differing length go to
            // Update::parse.
            if (payload.size() < 3) return std::nullopt;
            return p::Update::parse(payload);
        case DataType::UpdateLocation:
            if (payload.size() != p::UpdateLocation::payload_size) return std::nullopt;
            return p::UpdateLocation::parse(payload);
        case DataType::SystemInformation: return fixed_form<p::SystemInformation>(payload);
        case DataType::Administrator: return fixed_form<p::Administrator>(payload);
        case DataType::Monitor: return monitor(payload);
        case DataType::Control:
            return fixed_form<p::Control4, p::Control5, p::Control12, p::Control20>(payload);
        case DataType::Command: return fixed_form<p::Command2, p::Command5, p::Command7>(payload);
        case DataType::Pairing: return fixed_form<p::Pairing>(payload);
        case DataType::Rssi: return fixed_form<p::Rssi>(payload);
        case DataType::Battle: return fixed_form<p::Battle1, p::Battle9, p::Battle10>(payload);
        case DataType::LightManual: return fixed_form<p::LightManual>(payload);
        case DataType::LightMode: return fixed_form<p::LightMode>(payload);
        case DataType::LightEvent: return fixed_form<p::LightEvent>(payload);
        case DataType::RawMotion: return fixed_form<p::RawMotion>(payload);
        case DataType::RawFlow: return fixed_form<p::RawFlow>(payload);
        case DataType::Attitude: return fixed_form<p::Attitude>(payload);
        case DataType::Position: return fixed_form<p::Position12, p::Position24>(payload);
        case DataType::Motion: return fixed_form<p::Motion>(payload);
        case DataType::Range: return fixed_form<p::Range>(payload);
        case DataType::Count: return fixed_form<p::Count>(payload);
        case DataType::Bias: return fixed_form<p::Bias>(payload);
        case DataType::Trim: return fixed_form<p::Trim>(payload);
        case DataType::LostConnection: return fixed_form<p::LostConnection>(payload);
        case DataType::MagnetometerOffset: return fixed_form<p::MagnetometerOffset>(payload);
        case DataType::Motor:
            return fixed_form<p::Motor2, p::Motor3, p::Motor4, p::Motor5>(payload);
        case DataType::MotorSingle: return fixed_form<p::MotorSingle3, p::MotorSingle4>(payload);
        case DataType::Buzzer: return fixed_form<p::Buzzer2, p::Buzzer5>(payload);
        case DataType::Button: return fixed_form<p::Button>(payload);
        case DataType::Joystick: return parsed_form(p::Joystick::parse(payload));
        case DataType::DisplayClear: return fixed_form<p::DisplayClear1, p::DisplayClear9>(payload);
        case DataType::DisplayInvert: return fixed_form<p::DisplayInvert>(payload);
        case DataType::DisplayDrawPoint: return fixed_form<p::DisplayDrawPoint>(payload);
        case DataType::DisplayDrawLine: return fixed_form<p::DisplayDrawLine>(payload);
        case DataType::DisplayDrawRect: return fixed_form<p::DisplayDrawRect>(payload);
        case DataType::DisplayDrawCircle: return fixed_form<p::DisplayDrawCircle>(payload);
        case DataType::DisplayDrawString: return parsed_form(p::DisplayDrawString::parse(payload));
        case DataType::DisplayDrawStringAlign:
            return parsed_form(p::DisplayDrawStringAlign::parse(payload));
        case DataType::DisplayDrawImage: return parsed_form(p::DisplayDrawImage::parse(payload));
        case DataType::NavigationTarget:
            return fixed_form<p::NavigationTarget7, p::NavigationTarget25>(payload);
        case DataType::NavigationLocation: return fixed_form<p::NavigationLocation>(payload);
        case DataType::NavigationMonitor: return fixed_form<p::NavigationMonitor>(payload);
        case DataType::NavigationHeading: return fixed_form<p::NavigationHeading>(payload);
        case DataType::NavigationCounter: return fixed_form<p::NavigationCounter>(payload);
        case DataType::NavigationSatellite: return fixed_form<p::NavigationSatellite>(payload);
        case DataType::NavigationLocationAdjust:
            return fixed_form<p::NavigationLocationAdjust>(payload);
        // Types such as Message, Echo or State have a name in the catalogue but no case here, so
        // check() answers them with a parsing error.
        default: return std::nullopt;  // types this side never interprets
    }
    // clang-format on
}

// "<type>, Length: <n>, Data: [b0, b1, ...]" with the bytes in decimal.
std::string describe(const p::Header& header, Payload payload) {
    // The length shown is the header's and the bytes are the payload's, so a mismatch can be read
    // off: a Ping header of length 4 with bytes 1 and 2 gives "Ping, Length: 4, Data: [1, 2]".
    std::string text =
        p::to_string(header.data_type) + ", Length: " + std::to_string(header.length) + ", Data: [";
    for (std::size_t i = 0; i < payload.size(); ++i) {
        if (i > 0) text += ", ";
        // A byte is promoted to int here, so 65 is written as "65" and not as "A".
        text += std::to_string(payload[i]);
    }
    return text + "]";
}

}  // namespace

Data check(const p::Header& header, Payload payload) {
    // The header holds one byte of length, so a payload is compared by its length modulo 256.
    if (header.length != static_cast<std::uint8_t>(payload.size())) {
        // Refused before parse(), which is given only the type and the payload and could not
        // notice that the header's length disagrees.
        return p::ErrorMessage{"Handler / Data Length Error / DataType: " +
                               describe(header, payload)};
    }
    if (auto data = parse(header.data_type, payload)) return std::move(*data);
    return p::ErrorMessage{"Handler / Parsing Error / DataType: " + describe(header, payload)};
}

}  // namespace talvex::communication::handler
