// Arbitrary bytes through the frame receiver and the dispatcher, pushed in chunks of varying size
// while a fake wall clock advances. Half the inputs are raw streams; the other half are turned into
// frames with a valid CRC first, so that the dispatcher sees every type and length.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <variant>
#include <vector>

#include "talvex/communication/handler.hpp"
#include "talvex/communication/receiver.hpp"
#include "talvex/communication/transfer.hpp"

namespace {

using namespace talvex;
using Bytes = std::vector<std::uint8_t>;

void require(bool condition) {
    if (!condition) std::abort();
}

Bytes framed_stream(FuzzedDataProvider& input) {
    Bytes stream;
    while (input.remaining_bytes() > 0) {
        const auto type = protocol::data_type_from_u8(input.ConsumeIntegral<std::uint8_t>());
        const Bytes payload =
            input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegral<std::uint8_t>());
        const Bytes frame = communication::transfer::transfer(type, system::DeviceType::Host,
                                                              system::DeviceType::Drone, payload);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    return stream;
}

void dispatch(const protocol::Header& header, const Bytes& payload) {
    require(payload.size() == header.length);
    const protocol::Data data = communication::handler::check(header, payload);
    require(!std::holds_alternative<protocol::None>(data));
    // A header that disagrees with its payload must come back as an error text.
    protocol::Header wrong = header;
    wrong.length = static_cast<std::uint8_t>(header.length + 1);
    require(std::holds_alternative<protocol::ErrorMessage>(
        communication::handler::check(wrong, payload)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider input(bytes, size);
    const bool framed = input.ConsumeBool();
    const auto chunk_limit = input.ConsumeIntegralInRange<std::size_t>(1, 300);
    const auto ms_per_chunk = input.ConsumeIntegralInRange<std::int64_t>(0, 40);
    const Bytes stream =
        framed ? framed_stream(input) : input.ConsumeRemainingBytes<std::uint8_t>();

    clock::Nanos now{0};
    communication::receiver::Receiver receiver([&now] { return now; });
    std::size_t offset = 0;
    for (std::size_t chunk = 1; offset < stream.size(); chunk = chunk % chunk_limit + 1) {
        const std::size_t length = std::min(chunk, stream.size() - offset);
        receiver.push_slice(std::span(stream).subspan(offset, length));
        offset += length;
        now += std::chrono::milliseconds(ms_per_chunk);
        while (receiver.check() == communication::receiver::ReceiverState::FrameReady) {
            dispatch(receiver.get_header(), receiver.get_data());
            receiver.clear();
        }
    }
    return 0;
}
