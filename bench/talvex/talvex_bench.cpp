// Receiver + dispatcher throughput over a long stream of valid frames of mixed types, and the cost
// of building one 34-byte update frame. Prints figures; the target is 200 MB/s and more through
// receiver + dispatcher.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <span>
#include <vector>

#include "talvex/communication/handler.hpp"
#include "talvex/communication/receiver.hpp"
#include "talvex/communication/transfer.hpp"
#include "talvex/protocol/update.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using talvex::communication::receiver::Receiver;
using talvex::communication::receiver::ReceiverState;
using talvex::protocol::DataType;
using talvex::system::DeviceType;

struct MixedStream {
    Bytes bytes;
    std::size_t frames = 0;
};

Bytes counting(std::size_t size, std::uint8_t first) {
    Bytes bytes(size);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// The traffic of an update and of a busy device: information, locations, update blocks, sensor
// records, a display string and an occasional message that the dispatcher refuses.
MixedStream mixed_stream(std::size_t target_size) {
    const Bytes information = {0x02, 0x05, 0x10, 0x04, 0x00, 0x01, 0x00,
                               0x01, 0x15, 0xE5, 0x07, 0x01, 0x01};
    const Bytes draw_string = {0x0A, 0x00, 0x14, 0x00, 0x01, 0x02, 'V', 'e', 'l',
                               'k',  'a',  'r',  ' ',  'P',  '5',  ' ', 'o', 'k'};
    const std::vector<Bytes> frames = {
        talvex::communication::transfer::transfer(DataType::Information, DeviceType::Drone,
                                                  DeviceType::Host, information),
        talvex::communication::transfer::transfer(DataType::UpdateLocation, DeviceType::Drone,
                                                  DeviceType::Host, Bytes{0x0C, 0x00}),
        talvex::communication::transfer::transfer(
            DataType::Update, DeviceType::Host, DeviceType::Drone,
            talvex::protocol::Update(12, counting(32, 0x40)).to_vec()),
        talvex::communication::transfer::transfer(DataType::Attitude, DeviceType::Drone,
                                                  DeviceType::Host, counting(6, 1)),
        talvex::communication::transfer::transfer(DataType::Motion, DeviceType::Drone,
                                                  DeviceType::Host, counting(18, 3)),
        talvex::communication::transfer::transfer(DataType::Joystick, DeviceType::Controller,
                                                  DeviceType::Drone,
                                                  Bytes{1, 2, 0x10, 1, 3, 4, 0x20, 2}),
        talvex::communication::transfer::transfer(
            DataType::DisplayDrawString, DeviceType::Controller, DeviceType::Monitor, draw_string),
        talvex::communication::transfer::transfer(DataType::Position, DeviceType::Drone,
                                                  DeviceType::Host, counting(24, 9)),
        talvex::communication::transfer::transfer(DataType::Message, DeviceType::Drone,
                                                  DeviceType::Host, counting(4, 0)),
    };
    MixedStream stream;
    while (stream.bytes.size() < target_size) {
        const Bytes& frame = frames[stream.frames % frames.size()];
        stream.bytes.insert(stream.bytes.end(), frame.begin(), frame.end());
        ++stream.frames;
    }
    return stream;
}

// Pays for a real wall-clock reading but never lets a frame time out: on a loaded machine the
// benchmark may be descheduled for more than 30 ms between two chunks.
talvex::clock::Nanos wall_clock_that_never_times_out() {
    benchmark::DoNotOptimize(talvex::clock::wall_now());
    return talvex::clock::Nanos{0};
}

// Serial reads hand over up to a few kilobytes at a time; each chunk is pushed, then every ready
// frame is taken and dispatched, as the serial link does.
void BM_ReceiveAndDispatch(benchmark::State& state) {
    const MixedStream stream = mixed_stream(4 << 20);
    const auto chunk = static_cast<std::size_t>(state.range(0));
    std::size_t dispatched = 0;
    for (auto _ : state) {
        Receiver receiver(wall_clock_that_never_times_out);
        for (std::size_t pos = 0; pos < stream.bytes.size(); pos += chunk) {
            receiver.push_slice(
                std::span(stream.bytes).subspan(pos, std::min(chunk, stream.bytes.size() - pos)));
            while (receiver.check() == ReceiverState::FrameReady) {
                receiver.clear();
                auto data = talvex::communication::handler::check(receiver.get_header(),
                                                                  receiver.get_data());
                benchmark::DoNotOptimize(data);
                ++dispatched;
            }
        }
    }
    if (dispatched != stream.frames * state.iterations()) state.SkipWithError("frames lost");
    state.SetBytesProcessed(static_cast<std::int64_t>(stream.bytes.size() * state.iterations()));
    state.counters["frames/s"] = benchmark::Counter(
        static_cast<double>(stream.frames * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReceiveAndDispatch)->Arg(64)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_BuildUpdateFrame(benchmark::State& state) {
    const Bytes blocks = counting(32, 0);
    for (auto _ : state) {
        const talvex::protocol::Update update(0x0102, blocks);
        auto frame = talvex::communication::transfer::transfer(DataType::Update, DeviceType::Host,
                                                               DeviceType::Drone, update.to_vec());
        benchmark::DoNotOptimize(frame);
    }
}
BENCHMARK(BM_BuildUpdateFrame);

}  // namespace
